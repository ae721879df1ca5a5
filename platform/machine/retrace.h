// The vertical retrace, the program's only clock.
#pragma once

#include <cstdint>

namespace machine {

// Returns when the next vertical retrace begins.
void wait_retrace();
// Retraces since start-up.
std::uint64_t retrace_count();

}  // namespace machine
