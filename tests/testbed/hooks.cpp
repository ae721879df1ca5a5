// The test build's hooks for both programs, steered by the environment:
//   GLYPHSTER_FAIL_ALLOC=N     the Nth allocation of the process fails (1: the first)
//   GLYPHSTER_CHANGE_ON_OPEN=F the file F is removed just before it is first
//                              opened for reading, and GLYPHSTER_CHANGE_TO=G,
//                              when set, is renamed to F in its place
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/number.h"
#include "core/test_hooks.h"

namespace core::hooks {

bool allocation_fails(std::size_t n) {
  static const std::size_t failing = [] {
    const char* v = std::getenv("GLYPHSTER_FAIL_ALLOC");
    const std::optional<long> number = v ? core::parse_number(v, 0, LONG_MAX) : std::nullopt;
    return number ? static_cast<std::size_t>(*number) : std::size_t{0};
  }();
  return failing != 0 && n == failing;
}

void before_open_for_reading(const char* name) {
  static bool done = false;
  const char* target = std::getenv("GLYPHSTER_CHANGE_ON_OPEN");
  if (done || !target || std::strcmp(target, name) != 0) return;
  done = true;
  struct stat st;
  if (::lstat(name, &st) == 0 && S_ISDIR(st.st_mode))
    ::rmdir(name);
  else
    ::unlink(name);
  const char* to = std::getenv("GLYPHSTER_CHANGE_TO");
  if (to && *to && ::lstat(to, &st) == 0 && std::rename(to, name) != 0) std::perror("GLYPHSTER_CHANGE_TO");
}

}  // namespace core::hooks
