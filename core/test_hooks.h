// The points where the test build reaches into the programs. The installed
// programs link core/no_hooks.cpp, in which every hook does nothing; the test
// build (glyphster-testbed and glyphster-fnt-testbed, never installed) links
// tests/testbed/, whose hooks the tests steer through the environment.
#pragma once

#include <cstddef>

namespace core::hooks {

// Whether the heap's allocation number `n` (counted from 1 in each process)
// fails as if memory had run out.
bool allocation_fails(std::size_t n);
// Called with a file's name just before it is opened for reading.
void before_open_for_reading(const char* name);
// Called first thing in the editor program, before any exit handler is
// registered.
void program_starting();

}  // namespace core::hooks
