#include "platform/machine/retrace.h"

#include "platform/machine/host.h"

namespace machine {

namespace {
std::uint64_t retraces = 0;
}

void wait_retrace() {
  ++retraces;
  if (Host* h = host()) h->retrace();
}

std::uint64_t retrace_count() { return retraces; }

}  // namespace machine
