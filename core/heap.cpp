/*
 * Wraps malloc and free with two counters, one of attempts and one of live blocks; a block must go
 * back through heap_free to keep the second right.
 */
#include "core/heap.h"

#include <cstdlib>

#include "core/test_hooks.h"

namespace core {

namespace {
std::size_t allocations = 0;
std::size_t live = 0;

}  // namespace

void* heap_alloc(std::size_t n) {
  ++allocations;
  if (core::hooks::allocation_fails(allocations)) return nullptr;
  // malloc(0) may return null, which callers would take for exhausted memory.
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

}  // namespace core
