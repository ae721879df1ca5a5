// The vertical retrace, the program's only clock.
#pragma once

#include <cstdint>

namespace machine {

// Returns when the next vertical retrace begins.
void wait_retrace();
// Retraces since start-up.
std::uint64_t retrace_count();

// `n` retraces went by while the program had nothing to do: a host that
// slept through passes that would all have been the same pass counts them
// here, so that the clock reads as if they had run.
void retraces_slept(std::uint64_t n);

// Held by code that counts retraces as time (a message that stays for two
// seconds, a blink) for as long as it counts: while one is held, a host
// gives every retrace on time and never sleeps through passes that look
// idle.
class TimerWait {
 public:
  TimerWait();
  ~TimerWait();
  TimerWait(const TimerWait&) = delete;
  TimerWait& operator=(const TimerWait&) = delete;
};
// Whether a TimerWait is held.
bool timer_waiting();

}  // namespace machine
