// The console keyboard: a queue of raw key bytes, read without echo.
#pragma once

#include <cstddef>
#include <cstdint>

namespace machine {

// What the program asks: does a key byte wait? (kbhit)
bool key_waiting();
// Read one key byte without echo, waiting for one if needed. (getch)
std::uint8_t read_key();

// What a host does: queue bytes as the keyboard delivers them.
void keyboard_push(std::uint8_t byte);
void keyboard_push_extended(std::uint8_t scan_code);
std::size_t keyboard_pending();
void keyboard_clear();

}  // namespace machine
