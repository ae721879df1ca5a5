// The monitor's refresh: ticks of 1/60 s counted from a base, so that
// rounding never adds up to drift, and the sleep until the next one.
#pragma once

#include <chrono>

namespace host {

class FrameClock {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kFrame = std::chrono::nanoseconds(1'000'000'000LL / 60);

  explicit FrameClock(Clock::time_point start) : base_(start) {}
  // When the next tick is due.
  Clock::time_point next() const;
  // The tick that was due has come (at `now`): the one after it is next.
  // More than a frame late (the program was busy, or the machine was
  // suspended), the count starts afresh from `now` instead of rushing to
  // catch up.
  void advance(Clock::time_point now);

 private:
  Clock::time_point base_;
  long long ticks_ = 0;
};

// Asleep until `until`, or until the file `fd` has something to read (fd < 0:
// only the time counts). Whether it woke for `fd`.
bool sleep_until(FrameClock::Clock::time_point until, int fd);

}  // namespace host
