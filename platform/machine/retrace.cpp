/*
 * Counts retraces as the program's time, passes those waited for to the host, and counts the
 * TimerWait objects alive.
 */
#include "platform/machine/retrace.h"

#include "platform/machine/host.h"

namespace machine {

namespace {
std::uint64_t retraces = 0;
int timer_waits = 0;
}  // namespace

void wait_retrace() {
  ++retraces;
  if (Host* h = host()) h->retrace();
}

std::uint64_t retrace_count() { return retraces; }

void retraces_slept(std::uint64_t n) { retraces += n; }

// A count, not a flag, so that holds may overlap.
TimerWait::TimerWait() { ++timer_waits; }
TimerWait::~TimerWait() { --timer_waits; }
bool timer_waiting() { return timer_waits > 0; }

}  // namespace machine
