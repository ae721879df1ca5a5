#include "platform/host/live_input.h"

#include "platform/machine/keyboard.h"
#include "platform/machine/keys.h"

namespace host {

void LiveInput::retrace() {
  source_.retrace(feed_);
  feed_.retrace();
}

void LiveInput::need_input(bool must_read) {
  if (!must_read) {
    source_.take(feed_, true);
    feed_.poll();
    return;
  }
  if (!source_.open()) {
    // No keyboard any more: nothing to wait for.
    machine::keyboard_push(keys::kEsc);
    return;
  }
  reading_ = true;
  for (;;) {
    source_.take(feed_, false);
    feed_.read();
    if (machine::keyboard_pending() > 0) break;
    source_.wait(feed_);
  }
  reading_ = false;
}

void LiveInput::end(const char* why) { feed_.end(reading_, why); }

}  // namespace host
