/*
 * Schedules 60 Hz ticks from a base time and a tick count, and sleeps until a given time or until
 * a descriptor is ready.
 */
#include "platform/host/frame_clock.h"

#include <poll.h>

#include <cerrno>
#include <thread>

namespace host {

FrameClock::Clock::time_point FrameClock::next() const {
  // Multiplying before dividing keeps rounding from piling up: 3 ticks give 50,000,000 ns, where
  // three rounded frames would give 49,999,998.
  return base_ + std::chrono::nanoseconds(ticks_ * 1'000'000'000LL / 60);
}

void FrameClock::advance(Clock::time_point now) {
  ++ticks_;
  if (now > next() + kFrame) {
    base_ = now;
    ticks_ = 0;
  }
}

bool sleep_until(FrameClock::Clock::time_point until, int fd) {
  using Clock = FrameClock::Clock;
  if (fd < 0) {
    std::this_thread::sleep_until(until);
    return false;
  }
  for (;;) {
    // Worked out anew each round, so a signal that interrupts ppoll does not lengthen the sleep.
    const auto left = until - Clock::now();
    if (left <= Clock::duration::zero()) return false;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    pollfd file{fd, POLLIN, 0};
    const int ready = ::ppoll(&file, 1, &timeout, nullptr);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) {
      std::this_thread::sleep_until(until);
      return false;
    }
  }
}

}  // namespace host
