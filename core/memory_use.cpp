#include "core/memory_use.h"

#include <new>

namespace core {

namespace {
const char* innermost = nullptr;
const char* last_resort = "memory";
void (*ending)(const char*) = nullptr;

void on_failed_new() {
  ending(MemoryUse::current(last_resort));
  // The handler does not return; should it, the allocation fails as usual.
  throw std::bad_alloc();
}
}  // namespace

MemoryUse::MemoryUse(const char* what) : outer_(innermost) { innermost = what; }
MemoryUse::~MemoryUse() { innermost = outer_; }
const char* MemoryUse::current(const char* fallback) { return innermost ? innermost : fallback; }

void end_on_out_of_memory(void (*handler)(const char* what), const char* fallback) {
  ending = handler;
  last_resort = fallback;
  std::set_new_handler(on_failed_new);
}

}  // namespace core
