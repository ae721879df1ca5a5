// The program's end and its one line of complaint.
#pragma once

namespace machine {

// Prints "glyphster: MESSAGE" on stderr and ends the program with `status`
// through the registered exit handlers.
[[noreturn]] void fail(int status, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The program's own name, for messages.
constexpr const char* kProgramName = "glyphster";

}  // namespace machine
