#include "core/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace core {

namespace {
const char* name = "glyphster";
}

void set_program_name(const char* n) { name = n; }
const char* program_name() { return name; }

void fail(int status, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vfail(status, fmt, ap);
}

void vfail(int status, const char* fmt, va_list ap) {
  std::fprintf(stderr, "%s: ", name);
  std::vfprintf(stderr, fmt, ap);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::exit(status);
}

void OutOfMemory(const char* what) { fail(1, "out of memory (%s)", what); }

}  // namespace core
