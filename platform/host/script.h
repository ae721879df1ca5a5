// Scripts for the headless host: one command a line.
//   key NAME [COUNT] | type TEXT | byte N [N ...] | mouse X Y | wait N | shot FILE
#pragma once

#include <string>
#include <vector>

namespace host {

struct ScriptLine {
  enum Kind { kBytes, kMouse, kWait, kShot } kind = kBytes;
  std::string bytes;  // kBytes: the key bytes, in order
  long repeat = 1;    // kBytes: how many times `bytes` is given in turn
  int x = 0, y = 0;   // kMouse
  long count = 0;     // kWait: retraces
  std::string file;   // kShot
  int line = 0;       // line number in the script, from 1
};

// One line of a script, without its line end. True with *out filled and
// *command set when the line is a command, true with *command false when it
// is blank or a comment; false with the reason in *message.
bool parse_script_line(const std::string& raw, ScriptLine* out, bool* command, std::string* message);

// A UTF-8 byte-order mark, which a script may start with.
constexpr const char kByteOrderMark[] = "\xEF\xBB\xBF";

// Where the headless host takes its lines from, one at a time.
class ScriptSource {
 public:
  virtual ~ScriptSource() = default;
  // The next command line; false at the end of the script.
  virtual bool next(ScriptLine* line) = 0;
  // The script's name as its lines' messages start.
  virtual std::string name() const { return "script"; }
};

// A whole script in memory (tests and tools).
struct Script {
  std::vector<ScriptLine> lines;
};

// Parses a whole script text. On a bad line returns false with
// "NAME:LINE: message" in *error.
bool parse_script(const std::string& text, const std::string& name, Script* out, std::string* error);

}  // namespace host
