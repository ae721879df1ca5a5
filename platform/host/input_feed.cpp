#include "platform/host/input_feed.h"

#include "platform/machine/keyboard.h"
#include "platform/machine/keys.h"
#include "platform/machine/mouse.h"

namespace host {

InputFeed::InputFeed(Recorder* recorder) : recorder_(recorder) {}

void InputFeed::add_bytes(const std::string& bytes) {
  if (bytes.empty()) return;
  Item item;
  item.bytes = bytes;
  queue_.push_back(std::move(item));
}

void InputFeed::add_mouse(int x, int y) {
  if (!queue_.empty() && queue_.back().mouse) {
    queue_.back().x = x;
    queue_.back().y = y;
    return;
  }
  Item item;
  item.mouse = true;
  item.x = x;
  item.y = y;
  queue_.push_back(item);
}

void InputFeed::deliver_front() {
  Item item = std::move(queue_.front());
  queue_.pop_front();
  ++given_;
  if (item.mouse) {
    machine::mouse_move_to(item.x, item.y);
    if (recorder_) recorder_->mouse(machine::mouse_x(), machine::mouse_y());
    return;
  }
  for (char c : item.bytes) machine::keyboard_push(static_cast<std::uint8_t>(c));
  if (recorder_) recorder_->bytes(item.bytes);
}

void InputFeed::write_mouse() {
  if (unwritten_mouse_ && recorder_) recorder_->mouse(machine::mouse_x(), machine::mouse_y());
  unwritten_mouse_ = false;
}

void InputFeed::poll() {
  ++polls_;
  if (machine::keyboard_pending() > 0) return;
  if (waiting_) {
    // A wait of `waited_` retraces runs out at the first poll after them.
    if (waited_ == 0 || polls_ > 1 || queue_.empty()) return;
    if (recorder_) recorder_->wait(waited_);
    waiting_ = false;
    deliver_front();
    return;
  }
  if (!queue_.empty()) {
    deliver_front();
    return;
  }
  waiting_ = true;
  waited_ = 0;
  // A pause in the input: a good moment to get the recording onto disk.
  if (recorder_) recorder_->flush();
}

void InputFeed::read() {
  while (machine::keyboard_pending() == 0 && !queue_.empty()) {
    if (waiting_) {
      // A key read cuts a replay's wait short; one retrace longer than has
      // passed keeps the polls before it from reading on.
      if (recorder_) recorder_->wait(waited_ + 1);
      waiting_ = false;
    }
    if (queue_.front().mouse) {
      // Only where the pointer ends up counts while the program waits for
      // a key: that alone is recorded, before the key.
      machine::mouse_move_to(queue_.front().x, queue_.front().y);
      queue_.pop_front();
      ++given_;
      unwritten_mouse_ = true;
      continue;
    }
    write_mouse();
    deliver_front();
  }
  if (recorder_ && machine::keyboard_pending() == 0) recorder_->flush();
}

void InputFeed::retrace() {
  // A movement that came in after this pass's one poll found nothing: a
  // replay whose wait ran out at that poll would have read the movement
  // there, and the program only looks at the pointer in its next pass
  // either way. Handing it over now keeps the pointer from lagging a frame.
  if (waiting_ && polls_ == 1 && !queue_.empty() && queue_.front().mouse) {
    if (recorder_) recorder_->wait(waited_);
    waiting_ = false;
    deliver_front();
  }
  if (waiting_) ++waited_;
  polls_ = 0;
}

void InputFeed::idle(long passes, int polls) {
  for (long i = 0; i < passes; ++i) {
    retrace();
    for (int p = 0; p < polls; ++p) poll();
  }
}

void InputFeed::end(bool reading, const char* why) {
  if (!recorder_) return;
  recorder_->comment(why);
  if (!reading && machine::keyboard_pending() == 0) {
    // Esc comes after the point where the window closed.
    if (waiting_) recorder_->wait(waited_ + 1);
    recorder_->bytes(std::string(1, static_cast<char>(keys::kEsc)));
  }
  recorder_->flush();
}

}  // namespace host
