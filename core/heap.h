// The heap the program allocates its blocks from.
#pragma once

#include <cstddef>

namespace machine {

// A block of n bytes, or nullptr when memory runs out.
void* heap_alloc(std::size_t n);
void heap_free(void* block);

// Test builds: GLYPHSTER_FAIL_ALLOC=N in the environment makes the Nth
// allocation from now on fail (1 = the next one). Counting is per process.
std::size_t heap_allocations();
std::size_t heap_live_blocks();

}  // namespace machine
