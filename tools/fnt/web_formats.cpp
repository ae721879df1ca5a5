// The export formats as the page lists them, from the one table of formats:
// a button each, and one more for each switch a format takes (an option
// without a value, such as --colour). The browser build runs this at build
// time and puts its JSON into the page, whose script runs `export` with it.
#include <cstdio>
#include <string>

#include "tools/fnt/formats.h"

namespace {
// `text` as a JSON string.
std::string Quoted(const char* text) {
  std::string out = "\"";
  for (const char* c = text; *c; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    if (u == '"' || u == '\\') {
      out += '\\';
      out += *c;
    } else if (u < 0x20) {
      out += ' ';
    } else {
      out += *c;
    }
  }
  return out + "\"";
}
}  // namespace

// Prints [{"name": ..., "extension": ..., "summary": ..., "switches": ["--colour"]}, ...].
int main() {
  std::string json = "[";
  for (const fnt::Format& f : fnt::Formats()) {
    if (json.size() > 1) json += ",";
    json += "{\"name\":" + Quoted(f.name) + ",\"extension\":" + Quoted(f.extension) +
            ",\"summary\":" + Quoted(f.summary) + ",\"switches\":[";
    bool first = true;
    for (const fnt::OptionEntry& o : fnt::Options()) {
      if (o.value || !fnt::TakesOption(f, o.id)) continue;
      json += (first ? "" : ",") + Quoted(o.flag);
      first = false;
    }
    json += "]}";
  }
  json += "]\n";
  return std::fputs(json.c_str(), stdout) < 0 ? 1 : 0;
}
