// Running a piece of a test as a user without root's rights, so that file
// permissions hold for it.
#pragma once

#include <functional>

namespace test_support {

// Forks; the child drops root (to nobody) when it has it, runs `body` and
// ends with its result (true: 0). Returns whether the child's result was true.
bool RunUnprivileged(const std::function<bool()>& body);
// The uid/gid RunUnprivileged's child runs as, for chown in tests.
int UnprivilegedUid();

}  // namespace test_support
