/*
 * Holds key bytes in one first-in, first-out queue: the host pushes them, the program tests and
 * reads them. When the queue is empty, key_waiting() and read_key() call the host's need_input(),
 * which is expected to push bytes before it returns.
 */
#include "platform/machine/keyboard.h"

#include <deque>

#include "platform/machine/host.h"
#include "platform/machine/keys.h"

namespace machine {

namespace {
std::deque<std::uint8_t>& queue() {
  static std::deque<std::uint8_t> q;
  return q;
}
Host* current_host = nullptr;
}  // namespace

void set_host(Host* h) { current_host = h; }
Host* host() { return current_host; }

bool key_waiting() {
  if (queue().empty() && current_host) current_host->need_input(false);
  return !queue().empty();
}

std::uint8_t read_key() {
  while (queue().empty()) {
    if (!current_host) return keys::kEsc;  // no keyboard at all: nothing to wait for
    current_host->need_input(true);
  }
  const std::uint8_t b = queue().front();
  queue().pop_front();
  return b;
}

void keyboard_push(std::uint8_t byte) { queue().push_back(byte); }

// Read back by two read_key() calls: F1 comes as 0, then 0x3B.
void keyboard_push_extended(std::uint8_t scan_code) {
  queue().push_back(keys::kExtended);
  queue().push_back(scan_code);
}

std::size_t keyboard_pending() { return queue().size(); }
void keyboard_clear() { queue().clear(); }

}  // namespace machine
