// A script file read twice: once whole to check every line before anything
// starts, keeping none of them, and again line by line as the script runs.
// Its memory is that of its longest line, whatever its length.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/host/script.h"

namespace host {

// The longest script read: a recording of days of a session is far shorter.
constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;

// Opens and checks the script at `path`, a plain file, or "-": standard
// input, which is copied aside to an unnamed temporary file as it is
// checked, so that it can be read again. Null with *error, the line to print: "NAME:LINE:
// message" for a bad line, or "glyphster: cannot read script NAME: why" when
// it cannot be read whole (a folder, a read error, too large).
std::unique_ptr<ScriptSource> open_script_file(const std::string& path, std::string* error);

}  // namespace host
