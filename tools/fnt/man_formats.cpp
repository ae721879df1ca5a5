// The FORMATS section of glyphster-fnt(1), from the one table of formats:
// run at build time, it copies the page's scdoc source from standard input
// to standard output with the line "{{FORMATS}}" replaced by one entry per
// format, its name in bold and its paragraph indented.
#include <cstdio>
#include <iostream>
#include <string>

#include "tools/fnt/formats.h"

namespace {

// `text` as scdoc lines of at most 76 columns, each indented by a tab.
std::string Indented(const std::string& text) {
  std::string out, line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > 72) {
      out += "\t" + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  if (!line.empty()) out += "\t" + line + "\n";
  return out;
}

}  // namespace

int main() {
  std::string line;
  bool placed = false;
  while (std::getline(std::cin, line)) {
    if (line != "{{FORMATS}}") {
      std::cout << line << '\n';
      continue;
    }
    bool first = true;
    for (const fnt::Format& f : fnt::Formats()) {
      std::cout << (first ? "" : "\n") << '*' << f.name << "*\n" << Indented(f.manual);
      first = false;
    }
    placed = true;
  }
  if (!placed) std::fputs("man_formats: no {{FORMATS}} line in the page\n", stderr);
  return placed && std::cout.flush() ? 0 : 1;
}
