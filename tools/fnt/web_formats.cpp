// The export formats as the page lists them, one button each (and one more
// for each switch a format takes, such as --colour): JSON for the page's
// script, which runs `export` with them.
#include <emscripten/emscripten.h>

#include <string>

namespace {
struct WebFormat {
  const char* name;
  const char* extension;  // "" for a folder
  const char* switches;   // the switches it takes, " "-separated
};
// TODO(formats table): from the one table of formats once it is there.
constexpr WebFormat kWebFormats[] = {
    {"bdf", "bdf", ""},        {"psf", "psf", ""}, {"bmfont", "fnt", ""},
    {"png", "png", ""},        {"c", "h", ""},     {"ttf", "ttf", "--colour"},
    {"woff2", "woff2", "--colour"}, {"otb", "otb", ""}, {"web", "", ""},
};
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* fnt_formats_json() {
  static std::string json;
  json = "[";
  for (const WebFormat& f : kWebFormats) {
    if (json.size() > 1) json += ",";
    json += std::string("{\"name\":\"") + f.name + "\",\"extension\":\"" + f.extension + "\",\"switches\":[";
    std::string s = f.switches;
    bool first = true;
    for (std::size_t at = 0; at < s.size();) {
      std::size_t end = s.find(' ', at);
      if (end == std::string::npos) end = s.size();
      json += std::string(first ? "" : ",") + "\"" + s.substr(at, end - at) + "\"";
      first = false;
      at = end + 1;
    }
    json += "]}";
  }
  json += "]";
  return json.c_str();
}
