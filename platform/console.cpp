#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace machine {

void fail(int status, const char* fmt, ...) {
  std::fprintf(stderr, "%s: ", kProgramName);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::exit(status);
}

}  // namespace machine
