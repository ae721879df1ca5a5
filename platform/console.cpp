/*
 * Ends the program after one line on stderr, prefixed by a replaceable name; only its pointer is
 * kept, so the string must outlive later use.
 */
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace machine {

namespace {
const char* name = "glyphster";
}

void set_program_name(const char* n) { name = n; }
const char* program_name() { return name; }

void fail(int status, const char* fmt, ...) {
  std::fprintf(stderr, "%s: ", name);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::exit(status);
}

}  // namespace machine
