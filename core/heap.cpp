#include "core/heap.h"

#include <cstdlib>

namespace machine {

namespace {
std::size_t allocations = 0;
std::size_t live = 0;

#if GLYPHSTER_FAULTS
std::size_t failing_allocation() {
  static const std::size_t n = [] {
    const char* v = std::getenv("GLYPHSTER_FAIL_ALLOC");
    return v ? static_cast<std::size_t>(std::strtoull(v, nullptr, 10)) : std::size_t{0};
  }();
  return n;
}
#endif
}  // namespace

void* heap_alloc(std::size_t n) {
  ++allocations;
#if GLYPHSTER_FAULTS
  if (failing_allocation() != 0 && allocations == failing_allocation()) return nullptr;
#endif
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p) ++live;
  return p;
}

void heap_free(void* block) {
  if (!block) return;
  --live;
  std::free(block);
}

std::size_t heap_allocations() { return allocations; }
std::size_t heap_live_blocks() { return live; }

}  // namespace machine
