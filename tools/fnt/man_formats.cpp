// The FORMATS section of glyphster-fnt(1), from the one table of formats:
// run at build time, it copies the page's scdoc source from standard input
// to standard output with the line "{{FORMATS}}" replaced by one entry per
// format, its name in bold and its paragraph indented.
#include <cstdio>
#include <iostream>
#include <string>

#include "tools/fnt/formats.h"

namespace {

// `text` as scdoc lines, wrapped as the help wraps them, each indented by a
// tab.
std::string Indented(const std::string& text) {
  const std::string lines = fnt::HelpLines("", 0, text);
  std::string out;
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = lines.find('\n', at);
    out += "\t" + lines.substr(at, end - at + 1);
    at = end + 1;
  }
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
