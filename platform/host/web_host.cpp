// The web host: the emulated monitor on the page's canvas, the page's keys
// and pointer as the console keyboard and the mouse driver. The program's
// blocking calls sleep in the browser's event loop (the build unwinds and
// rewinds the stack around them), so the page stays live while a command
// waits for a key.
//
// Retraces come at 60 Hz while anything happens. When the last pass changed
// nothing on the screen, no input waits and the program only polls (no
// command counts retraces), the next retrace is held back until input
// arrives: an idle editor runs nothing at all. A replay of the recording
// sees the same passes, since idle passes are all alike.
#include "platform/host/web_host.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>

#include "core/cp437.h"
#include "platform/host/frame_clock.h"
#include "platform/host/live_input.h"
#include "platform/host/recording_file.h"
#include "platform/host/web_keymap.h"
#include "platform/host/web_page.h"
#include "platform/host/web_screen.h"
#include "platform/machine/keyboard.h"

namespace machine {

namespace {
using Clock = FrameClock::Clock;

class WebHost final : public Host, private LiveInput::Source {
 public:
  explicit WebHost(RecordingFile* recording)
      : recording_(recording), live_(*this, recording->recorder()), clock_(Clock::now()) {}

  void retrace() override { live_.retrace(); }
  void need_input(bool must_read) override { live_.need_input(must_read); }
  void display_closed() override { recording_->close(); }
  void file_command_failed(const char* command, const char* name, const char* message) override {
    page_file_failed(command, utf8(name).c_str(), message);
  }
  void file_saved(const char* path) override { page_file_saved(path); }

  // What the page hands over, kept until the program next looks.
  void add_bytes(const std::string& bytes) {
    if (!bytes.empty()) arrived_.push_back({false, 0, 0, bytes});
  }
  void add_pointer(int x, int y) {
    x = std::clamp(x, 0, 319);
    y = std::clamp(y, 0, 239);
    if (x == pointer_x_ && y == pointer_y_) return;
    pointer_x_ = x;
    pointer_y_ = y;
    arrived_.push_back({true, x, y, {}});
  }
  void redraw() { screen_.invalidate(); }

  static std::string utf8(const char* cp437_name) {
    std::string shown;
    for (const char* c = cp437_name; *c; ++c) shown += cp437::utf8(cp437::to_unicode(static_cast<std::uint8_t>(*c)));
    return shown;
  }

 private:
  struct Arrived {
    bool pointer;
    int x, y;
    std::string bytes;
  };

  // LiveInput::Source
  void take(InputFeed& feed, bool poll) override {
    if (poll) polled_ = true;
    hand_over(feed);
  }

  void retrace(InputFeed& feed) override {
    const bool drawn = screen_.show();
    const bool idle = !drawn && polled_ && !busy_ && feed.empty() && arrived_.empty() && keyboard_pending() == 0;
    polled_ = busy_ = false;
    if (idle) {
      page_wait_input();
      // The clock starts afresh after the pause.
      clock_.advance(Clock::now());
    } else {
      clock_.advance(Clock::now());
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(clock_.next() - Clock::now()).count();
      emscripten_sleep(static_cast<unsigned>(std::clamp<long long>(left, 0, 1000)));
    }
    hand_over(feed);
  }

  void wait(InputFeed& feed) override {
    screen_.show();
    if (arrived_.empty()) page_wait_input();
    hand_over(feed);
  }

  bool open() const override { return true; }

  void hand_over(InputFeed& feed) {
    if (!feed.empty()) busy_ = true;
    while (!arrived_.empty()) {
      const Arrived& a = arrived_.front();
      if (a.pointer)
        feed.add_mouse(a.x, a.y);
      else
        feed.add_bytes(a.bytes);
      arrived_.pop_front();
      busy_ = true;
    }
  }

  RecordingFile* recording_;
  WebScreen screen_;
  LiveInput live_;
  FrameClock clock_;
  std::deque<Arrived> arrived_;
  bool polled_ = false;  // the program polled since the last retrace
  bool busy_ = false;    // input went to the program since the last retrace
  int pointer_x_ = -1, pointer_y_ = -1;
};

WebHost* the_host = nullptr;
RecordingFile the_recording;
}  // namespace

Host* open_web_host(const WebOptions& options) {
  std::string why;
  if (!options.record_path.empty() && !the_recording.open(options.record_path, options.start_file, &why))
    std::fprintf(stderr, "glyphster: the session is not recorded: %s\n", why.c_str());
  the_host = new WebHost(&the_recording);
  return the_host;
}

}  // namespace machine

// What the page calls as input arrives; it then calls web_input_arrived so
// that a sleeping program wakes.
extern "C" {
// A key without a character, by its KeyboardEvent.key name; whether the
// console has it (the page then keeps the browser from acting on it).
EMSCRIPTEN_KEEPALIVE int web_key(const char* key, int ctrl) {
  if (!machine::the_host) return 0;
  const std::string bytes = machine::console_bytes_for_page_key(key, ctrl != 0);
  machine::the_host->add_bytes(bytes);
  return bytes.empty() ? 0 : 1;
}
// Typed text, UTF-8.
EMSCRIPTEN_KEEPALIVE void web_text(const char* utf8) {
  if (machine::the_host) machine::the_host->add_bytes(cp437::from_utf8(utf8));
}
// The pointer over screen pixel (x, y).
EMSCRIPTEN_KEEPALIVE void web_pointer(int x, int y) {
  if (machine::the_host) machine::the_host->add_pointer(x, y);
}
// The canvas lost its pixels.
EMSCRIPTEN_KEEPALIVE void web_redraw() {
  if (machine::the_host) machine::the_host->redraw();
}
}
