// The heap the program allocates its blocks from.
#pragma once

#include <cstddef>

namespace core {

// A block of n bytes, or nullptr when memory runs out.
void* heap_alloc(std::size_t n);
void heap_free(void* block);

// Allocations made so far in this process, and blocks not yet freed.
std::size_t heap_allocations();
std::size_t heap_live_blocks();

}  // namespace core
