// Scripts for the headless host: one command a line.
//   key NAME [COUNT] | type TEXT | byte N [N ...] | mouse X Y | wait N | shot FILE
#pragma once

#include <string>
#include <vector>

namespace machine {

struct ScriptLine {
  enum Kind { kBytes, kMouse, kWait, kShot } kind = kBytes;
  std::string bytes;  // kBytes: the key bytes, in order
  int x = 0, y = 0;   // kMouse
  long count = 0;     // kWait: retraces
  std::string file;   // kShot
  int line = 0;       // line number in the script, from 1
};

struct Script {
  std::vector<ScriptLine> lines;
};

// Parses a whole script. On a bad line returns false with
// "NAME:LINE: message" in *error.
bool parse_script(const std::string& text, const std::string& name, Script* out, std::string* error);

}  // namespace machine
