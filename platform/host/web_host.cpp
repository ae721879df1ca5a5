// The web host: the emulated monitor on the page's canvas, the page's keys
// and pointer as the console keyboard and the mouse driver. The program's
// blocking calls sleep in the browser's event loop (the build unwinds and
// rewinds the stack around them), so the page stays live while a command
// waits for a key.
//
// Retraces come at 60 Hz while anything happens. When the live-input loop
// finds the editor idle, the host sleeps until the page says input arrived:
// no timer, no animation frame, nothing runs.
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

namespace host {

namespace {
using Clock = FrameClock::Clock;

class Web final : public WebHost, private LiveInput::Source {
 public:
  explicit Web(RecordingFile* recording)
      : recording_(recording), live_(*this, recording->recorder()), clock_(Clock::now()) {}

  // machine::Host
  void retrace() override { live_.retrace(); }
  void need_input(bool must_read) override { live_.need_input(must_read); }
  void display_closed() override { recording_->close(); }

  // EditorReports
  void failed(const char* command, const char* name, const char* message) override {
    page_file_failed(command, utf8(name).c_str(), message);
  }
  void saved(const char* command, const char* name, const char* path) override {
    (void)command;
    page_file_saved(path, utf8(name).c_str());
  }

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

 private:
  struct Arrived {
    bool pointer;
    int x, y;
    std::string bytes;
  };

  static std::string utf8(const char* cp437_name) {
    std::string shown;
    for (const char* c = cp437_name; *c; ++c)
      shown += core::cp437::utf8(core::cp437::to_unicode(static_cast<std::uint8_t>(*c)));
    return shown;
  }

  // LiveInput::Source
  void take(InputFeed& feed, bool) override { hand_over(feed); }

  bool show() override { return screen_.show(); }

  long sleep_for_input() override {
    if (!arrived_.empty()) return 0;
    const auto from = Clock::now();
    page_wait_input();
    woke_ = true;
    return static_cast<long>((Clock::now() - from) / FrameClock::kFrame);
  }

  void retrace(InputFeed& feed) override {
    // Straight after waking, the input that woke the program is taken at
    // once; the clock starts afresh.
    if (woke_) {
      woke_ = false;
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
    for (; !arrived_.empty(); arrived_.pop_front()) {
      const Arrived& a = arrived_.front();
      if (a.pointer)
        feed.add_mouse(a.x, a.y);
      else
        feed.add_bytes(a.bytes);
    }
  }

  RecordingFile* recording_;
  WebScreen screen_;
  LiveInput live_;
  FrameClock clock_;
  std::deque<Arrived> arrived_;
  bool woke_ = false;  // the last sleep_for_input slept
  int pointer_x_ = -1, pointer_y_ = -1;
};

Web* the_host = nullptr;
RecordingFile the_recording;
}  // namespace

WebHost* open_web_host(const WebOptions& options) {
  std::string why;
  if (!options.record_path.empty() && !the_recording.open(options.record_path, options.start_file, &why))
    std::fprintf(stderr, "glyphster: the session is not recorded: %s\n", why.c_str());
  the_host = new Web(&the_recording);
  return the_host;
}

}  // namespace host

// What the page calls as input arrives; it then calls Module.wakeOnInput so
// that a sleeping program wakes.
extern "C" {
// A key without a character, by its KeyboardEvent.key name; whether the
// console has it (the page then keeps the browser from acting on it).
EMSCRIPTEN_KEEPALIVE int web_key(const char* key, int ctrl) {
  if (!host::the_host) return 0;
  const std::string bytes = host::console_bytes_for_page_key(key, ctrl != 0);
  host::the_host->add_bytes(bytes);
  return bytes.empty() ? 0 : 1;
}
// Typed text, UTF-8.
EMSCRIPTEN_KEEPALIVE void web_text(const char* utf8) {
  if (host::the_host) host::the_host->add_bytes(core::cp437::from_utf8(utf8));
}
// The pointer over screen pixel (x, y).
EMSCRIPTEN_KEEPALIVE void web_pointer(int x, int y) {
  if (host::the_host) host::the_host->add_pointer(x, y);
}
// The canvas lost its pixels.
EMSCRIPTEN_KEEPALIVE void web_redraw() {
  if (host::the_host) host::the_host->redraw();
}
}
