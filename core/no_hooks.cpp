// The installed programs' hooks: none of them does anything.
#include "core/test_hooks.h"

namespace core::hooks {

bool allocation_fails(std::size_t) { return false; }
void before_open_for_reading(const char*) {}
void program_starting() {}

}  // namespace core::hooks
