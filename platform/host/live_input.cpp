/*
 * Turns the program's retraces and keyboard tests into calls on the input source and the feed. The
 * counts kept between two retraces tell whether the pass just ended was idle, which is what allows
 * a longer sleep.
 */
#include "platform/host/live_input.h"

#include "platform/machine/keyboard.h"
#include "platform/machine/keys.h"
#include "platform/machine/retrace.h"

namespace host {

void LiveInput::retrace() {
  const bool quiet = polls_ > 0 && feed_.given() == given_ && feed_.empty() && machine::keyboard_pending() == 0 &&
                     !machine::timer_waiting();
  const bool changed = source_.show();
  if (quiet && !changed) {
    source_.take(feed_, false);  // what came while the pass ran
    if (feed_.empty()) {
      const long frames = source_.sleep_for_input();
      if (frames > 0) {
        feed_.idle(frames, polls_);
        machine::retraces_slept(static_cast<std::uint64_t>(frames));
      }
    }
  }
  source_.retrace(feed_);
  feed_.retrace();
  polls_ = 0;
  given_ = feed_.given();
}

void LiveInput::need_input(bool must_read) {
  if (!must_read) {
    ++polls_;
    source_.take(feed_, true);
    feed_.poll();
    return;
  }
  if (!source_.open()) {
    // No keyboard any more: nothing to wait for.
    machine::keyboard_push(keys::kEsc);
    return;
  }
  // While this is set, end() has the feed leave out the closing Esc.
  reading_ = true;
  for (;;) {
    source_.take(feed_, false);
    feed_.read();
    // read() may have handed over pointer movements alone, so only a pending key byte ends the
    // loop.
    if (machine::keyboard_pending() > 0) break;
    source_.wait(feed_);
  }
  reading_ = false;
}

void LiveInput::end(const char* why) { feed_.end(reading_, why); }

}  // namespace host
