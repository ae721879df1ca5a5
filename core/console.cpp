#include "core/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/escape.h"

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
  // Names and texts from the command line or from files are in the message:
  // their control codes and broken UTF-8 are shown escaped, not sent to the
  // terminal. The buffer is on the stack, as memory may have run out.
  char text[8192];
  const int n = std::vsnprintf(text, sizeof text, fmt, ap);
  std::fprintf(stderr, "%s: ", name);
  if (n >= 0) core::print_terminal_text(stderr, std::string_view(text, std::min(static_cast<std::size_t>(n), sizeof text - 1)));
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::exit(status);
}

void OutOfMemory(const char* what) { fail(1, "out of memory (%s)", what); }

}  // namespace core
