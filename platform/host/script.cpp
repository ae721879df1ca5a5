/*
 * Turns script text into ScriptLine records. parse_script cuts the text at each '\n' and passes
 * the pieces to parse_script_line, which picks a branch by the first word. Each branch fills a
 * local record, and it reaches *out only once the whole line has proved good. The caller must set
 * out->line first.
 */
#include "platform/host/script.h"

#include <climits>
#include <optional>

#include "core/cp437.h"
#include "core/number.h"
#include "platform/machine/keys.h"

namespace host {

namespace {
// A whole decimal or 0x-hex number within [lo, hi].
bool parse_number(const std::string& s, long lo, long hi, long* out) {
  const std::optional<long> v = core::parse_number(s, lo, hi, core::NumberForm::kDecimalOrHex);
  // On failure *out keeps its value.
  if (v) *out = *v;
  return v.has_value();
}

// The words of a line, split at white space as the C locale has it.
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> w;
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  for (std::size_t i = 0; i < s.size();) {
    while (i < s.size() && blank(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !blank(s[i])) ++i;
    // Trailing white space leaves start at the end of the string, and this test keeps it from
    // adding an empty word.
    if (i > start) w.emplace_back(s, start, i - start);
  }
  return w;
}
}  // namespace

bool parse_script_line(const std::string& text, ScriptLine* out, bool* command, std::string* message) {
  auto bad = [&](const std::string& m) {
    *message = m;
    return false;
  };
  *command = false;
  // Tested first, because w[1].c_str() below would end a key name early at a NUL.
  if (text.find('\0') != std::string::npos) return bad("a NUL byte");
  std::string raw = text;
  // Lets CRLF scripts work: `type` and `shot` take their text from raw, so the '\r' would
  // otherwise be typed or end up in the file name.
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  std::size_t first = raw.find_first_not_of(" \t");
  if (first == std::string::npos || raw[first] == '#') return true;
  const std::vector<std::string> w = words(raw);
  if (w.empty()) return true;  // only white space, such as a vertical tab
  const std::string& cmd = w[0];
  ScriptLine line;
  // *out is replaced whole at the end, so the caller's line number has to be carried over.
  line.line = out->line;
  if (cmd == "type") {
    // Everything after the one blank that follows the command.
    const std::size_t at = raw.find("type", first) + 4;
    if (at >= raw.size() || raw[at] != ' ') return bad("type needs a text");
    int dropped = 0, malformed = 0;
    line.bytes = core::cp437::from_utf8(raw.substr(at + 1), &dropped, &malformed);
    if (malformed) return bad("type: not UTF-8 (a malformed or overlong sequence, or a surrogate)");
    if (dropped) return bad("type: a character that code page 437 does not have");
    if (line.bytes.empty()) return bad("type needs a text");
  } else if (cmd == "key") {
    if (w.size() < 2 || w.size() > 3) return bad("usage: key NAME [COUNT]");
    const keys::NamedKey* k = keys::find_named_key(w[1].c_str());
    if (!k) return bad("unknown key '" + w[1] + "'");
    long count = 1;
    // Without a third word count stays 1; a count of 0 is refused.
    if (w.size() == 3 && !parse_number(w[2], 1, 100000, &count)) return bad("bad count '" + w[2] + "'");
    // Given COUNT times by the host, one key at a time.
    if (k->extended) line.bytes.push_back(static_cast<char>(keys::kExtended));
    // An extended key gives two bytes, prefix then code. The count goes into repeat, so a count of
    // 1000 still stores just these bytes.
    line.bytes.push_back(static_cast<char>(k->code));
    line.repeat = count;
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
    // Coordinates run from 0 to 32767, so the casts to int below lose nothing.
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
    // With nothing but blanks the search gives npos and erase empties the string, which leads to
    // the usage message. Blanks inside a name stay: "shot  my file.png " gives "my file.png".
    file.erase(0, file.find_first_not_of(" \t"));
    while (!file.empty() && (file.back() == ' ' || file.back() == '\t')) file.pop_back();
    if (file.empty()) return bad("usage: shot FILE");
    line.kind = ScriptLine::kShot;
    line.file = file;
  } else {
    return bad("unknown command '" + cmd + "'");
  }
  *out = std::move(line);
  *command = true;
  return true;
}

bool parse_script(const std::string& text, const std::string& name, Script* out, std::string* error) {
  Script script;
  // compare stops at the end of a text shorter than three bytes and finds it unequal.
  std::size_t at = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  for (int number = 1; at < text.size(); ++number) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    ScriptLine line;
    line.line = number;
    bool command = false;
    std::string message;
    if (!parse_script_line(text.substr(at, end - at), &line, &command, &message)) {
      *error = name + ":" + std::to_string(number) + ": " + message;
      return false;
    }
    if (command) script.lines.push_back(std::move(line));
    // For "wait 5\nkey" at goes 0, 7, 11; the last is past the size of 10 and ends the loop. A
    // final '\n' adds no empty line.
    at = end + 1;
  }
  *out = std::move(script);
  return true;
}

}  // namespace host
