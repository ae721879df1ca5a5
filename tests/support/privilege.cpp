/*
 * Runs a function in a forked child without root's rights and brings back only its truth, through
 * the exit status; what the function changes in memory stays in the child.
 */
#include "tests/support/privilege.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace test_support {

namespace {
constexpr int kNobody = 65534;
}

int UnprivilegedUid() { return geteuid() == 0 ? kNobody : static_cast<int>(geteuid()); }

bool RunUnprivileged(const std::function<bool()>& body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The uid goes last: without root the group calls would be refused.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    _exit(body() ? 0 : 1);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

}  // namespace test_support
