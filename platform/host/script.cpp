#include "platform/host/script.h"

#include <climits>
#include <optional>
#include <sstream>

#include "core/cp437.h"
#include "core/number.h"
#include "platform/machine/keys.h"

namespace machine {

namespace {
// A whole decimal or 0x-hex number within [lo, hi].
bool parse_number(const std::string& s, long lo, long hi, long* out) {
  const std::optional<long> v = core::parse_number(s, lo, hi, core::NumberForm::kDecimalOrHex);
  if (v) *out = *v;
  return v.has_value();
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}
}  // namespace

bool parse_script(const std::string& text, const std::string& name, Script* out, std::string* error) {
  Script script;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  auto bad = [&](const std::string& message) {
    *error = name + ":" + std::to_string(number) + ": " + message;
    return false;
  };
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::size_t first = raw.find_first_not_of(" \t");
    if (first == std::string::npos || raw[first] == '#') continue;
    const std::vector<std::string> w = words(raw);
    if (w.empty()) continue;  // only white space, such as a vertical tab
    const std::string& cmd = w[0];
    ScriptLine line;
    line.line = number;
    if (cmd == "type") {
      // Everything after the one blank that follows the command.
      const std::size_t at = raw.find("type", first) + 4;
      if (at >= raw.size() || raw[at] != ' ') return bad("type needs a text");
      int dropped = 0;
      line.bytes = cp437::from_utf8(raw.substr(at + 1), &dropped);
      if (dropped) return bad("type: a character that code page 437 does not have");
      if (line.bytes.empty()) return bad("type needs a text");
    } else if (cmd == "key") {
      if (w.size() < 2 || w.size() > 3) return bad("usage: key NAME [COUNT]");
      const keys::NamedKey* k = keys::find_named_key(w[1].c_str());
      if (!k) return bad("unknown key '" + w[1] + "'");
      long count = 1;
      if (w.size() == 3 && !parse_number(w[2], 1, 100000, &count)) return bad("bad count '" + w[2] + "'");
      for (long i = 0; i < count; ++i) {
        if (k->extended) line.bytes.push_back(static_cast<char>(keys::kExtended));
        line.bytes.push_back(static_cast<char>(k->code));
      }
    } else if (cmd == "byte") {
      if (w.size() < 2) return bad("usage: byte N [N ...]");
      for (std::size_t i = 1; i < w.size(); ++i) {
        long v = 0;
        if (!parse_number(w[i], 0, 255, &v)) return bad("bad byte '" + w[i] + "'");
        line.bytes.push_back(static_cast<char>(v));
      }
    } else if (cmd == "mouse") {
      long mx = 0, my = 0;
      if (w.size() != 3) return bad("usage: mouse X Y");
      if (!parse_number(w[1], 0, SHRT_MAX, &mx)) return bad("bad x '" + w[1] + "'");
      if (!parse_number(w[2], 0, SHRT_MAX, &my)) return bad("bad y '" + w[2] + "'");
      line.kind = ScriptLine::kMouse;
      line.x = static_cast<int>(mx);
      line.y = static_cast<int>(my);
    } else if (cmd == "wait") {
      long n = 0;
      if (w.size() != 2) return bad("usage: wait N");
      if (!parse_number(w[1], 0, 100000000, &n)) return bad("bad count '" + w[1] + "'");
      line.kind = ScriptLine::kWait;
      line.count = n;
    } else if (cmd == "shot") {
      const std::size_t at = raw.find("shot", first) + 4;
      std::string file = at < raw.size() ? raw.substr(at) : std::string();
      file.erase(0, file.find_first_not_of(" \t"));
      while (!file.empty() && (file.back() == ' ' || file.back() == '\t')) file.pop_back();
      if (file.empty()) return bad("usage: shot FILE");
      line.kind = ScriptLine::kShot;
      line.file = file;
    } else {
      return bad("unknown command '" + cmd + "'");
    }
    script.lines.push_back(std::move(line));
  }
  *out = std::move(script);
  return true;
}

}  // namespace machine
