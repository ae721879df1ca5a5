// The program's end and its one line of complaint.
#pragma once

#include <cstdarg>

namespace core {

// Prints "glyphster: MESSAGE" on stderr and ends the program with `status`
// through the registered exit handlers.
[[noreturn]] void fail(int status, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] void vfail(int status, const char* fmt, va_list ap) __attribute__((format(printf, 2, 0)));

// The program's own name, for messages ("glyphster" unless set).
void set_program_name(const char* name);
const char* program_name();

// Ends the program because memory ran out: "out of memory (WHAT)", status 1.
[[noreturn]] void OutOfMemory(const char* what);

}  // namespace core
