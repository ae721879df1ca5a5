// The window host: the emulated monitor in an SDL2 window, the real keyboard
// and mouse as the console keyboard and the mouse driver, retraces at 60 Hz.
// It ties the pieces together: SDL loaded at run time, the video driver, the
// screen in the window, the window's events, the frame clock, the live-input
// loop, the recording and the X connection.
#include "platform/host/window_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/host/frame_clock.h"
#include "platform/host/live_input.h"
#include "platform/host/recording_file.h"
#include "platform/host/sdl_library.h"
#include "platform/host/video_driver.h"
#include "platform/host/window_events.h"
#include "platform/host/window_screen.h"
#include "platform/host/x_display.h"
#include "core/console.h"

namespace host {

namespace {
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

using Clock = FrameClock::Clock;
// Idle, the host sleeps until input comes; it looks at the events this often
// all the same, which is also as often as SDL needs a look to keep the screen
// saver off.
constexpr auto kKeepAwake = std::chrono::seconds(20);
// How long after the last event the host goes on looking at every tick.
constexpr auto kSettle = std::chrono::milliseconds(500);

class WindowHost final : public machine::Host, private LiveInput::Source {
 public:
  WindowHost(SDL_Window* window, RecordingFile* recording)
      : window_(window),
        recording_(recording),
        screen_(window),
        live_(*this, recording->recorder()),
        clock_(Clock::now()),
        x_socket_(x_socket(window)) {}

  ~WindowHost() override { close(); }

  void retrace() override { live_.retrace(); }
  void need_input(bool must_read) override { live_.need_input(must_read); }
  void display_closed() override { close(); }

  // The connection to the display broke (the X server ended). SDL must not
  // be called any more: it would wait for answers that never come.
  [[noreturn]] void display_lost() {
    lost_ = true;
    live_.end("the display was lost");
    core::fail(1, "lost the connection to the display");
  }

 private:
  // LiveInput::Source
  void take(InputFeed& feed, bool poll) override {
    // The main loop polls once a pass, right after the retrace has taken
    // the window's events: that poll needs no second look. Polls that
    // follow without a retrace do look.
    const bool fresh = pumped_at_retrace_;
    pumped_at_retrace_ = false;
    if (poll && fresh) return;
    pump(feed);
  }

  bool show() override { return present(); }

  long sleep_for_input() override {
    const auto from = Clock::now();
    if (!window_ || !settled(from)) return 0;
    sleep_for_events(from + kKeepAwake);
    // Whatever woke it is taken by the retrace that follows, at once: the
    // clock, far behind, starts afresh.
    events_may_wait_ = true;
    return static_cast<long>((Clock::now() - from) / FrameClock::kFrame);
  }

  void retrace(InputFeed& feed) override {
    if (!window_) return;
    sleep_to_next_tick(feed);
    pumped_at_retrace_ = true;
  }

  void wait(InputFeed& feed) override {
    if (present() || events_may_wait_) {
      pump(feed);
      if (!feed.empty()) return;
    }
    // Asleep until input comes; while input may still be on its way, until
    // the next tick at the latest.
    const auto now = Clock::now();
    if (settled(now)) {
      sleep_for_events(now + kKeepAwake);
      return;
    }
    if (now >= clock_.next()) clock_.advance(now);
    sleep_for_events(clock_.next());
  }

  bool open() const override { return window_ != nullptr; }

  // Asleep until the next tick, then the window's events taken. On X11 the
  // sleep is on the connection to the server: a tick with nothing arriving
  // from it needs no look at the events, which idle is most ticks.
  void sleep_to_next_tick(InputFeed& feed) {
    clock_.advance(Clock::now());
    if (x_socket_ < 0) {
      sleep_until(clock_.next(), -1);
      pump(feed);
      return;
    }
    while (sleep_until(clock_.next(), x_socket_)) pump(feed);  // events as they come, then on asleep
    // Events may also wait unseen where the server's socket no longer
    // shows them: read in by the last frame's drawing, or queued by SDL
    // itself. SDL also wants a look now and then to keep the screen saver
    // off.
    if (events_may_wait_ || sdl::SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ||
        Clock::now() - last_pump_ > std::chrono::seconds(1))
      pump(feed);
  }

  // Shows the frame; whether it changed.
  bool present() {
    if (!window_ || !screen_.show()) return false;
    events_may_wait_ = true;
    return true;
  }

  // Input stops being a moment after the last event: until then SDL may
  // still be handing over what the server sent (an input method answers on
  // a connection of its own), and the host looks at every tick.
  bool settled(Clock::time_point now) const { return now - last_event_ >= kSettle; }

  // Asleep until the display has something to say or `until` comes. The
  // event queues of SDL and Xlib are empty: the last look at the events
  // took everything.
  void sleep_for_events(Clock::time_point until) {
    if (x_socket_ >= 0) {
      sleep_until(until, x_socket_);
      return;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    sdl::SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp<long long>(left, 1, 60'000)));
  }

  void pump(InputFeed& feed) {
    SDL_Event event;
    while (window_ && sdl::SDL_PollEvent(&event)) handle(event, feed);
    events_may_wait_ = false;
    last_pump_ = Clock::now();
  }

  void handle(const SDL_Event& event, InputFeed& feed) {
    last_event_ = Clock::now();
    const WindowEvent e = events_.translate(event);
    switch (e.kind) {
      case WindowEvent::kNothing: break;
      case WindowEvent::kClose: quit(); break;
      case WindowEvent::kRedraw: screen_.invalidate(); break;
      case WindowEvent::kBytes: feed.add_bytes(e.bytes); break;
      case WindowEvent::kToggleFullscreen: toggle_fullscreen(); break;
      case WindowEvent::kPointer: {
        int sx, sy;
        screen_.to_screen(e.x, e.y, &sx, &sy);
        if (sx == pointer_x_ && sy == pointer_y_) break;
        pointer_x_ = sx;
        pointer_y_ = sy;
        feed.add_mouse(sx, sy);
        break;
      }
    }
  }

  void toggle_fullscreen() {
    const bool full = sdl::SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl::SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    screen_.invalidate();
  }

  // The window was closed: the program ends through its exit handlers, as
  // after Esc; they call display_closed().
  [[noreturn]] void quit() {
    live_.end("the window was closed");
    std::exit(0);
  }

  void close() {
    recording_->close();
    if (!window_) return;
    if (lost_) {
      window_ = nullptr;
      return;
    }
    sdl::SDL_DestroyWindow(window_);
    window_ = nullptr;
    sdl::SDL_Quit();
  }

  SDL_Window* window_;
  RecordingFile* recording_;
  WindowScreen screen_;
  EventTranslator events_;
  LiveInput live_;
  FrameClock clock_;
  const int x_socket_;  // the X server's socket, on X11
  bool lost_ = false;               // the display's connection broke
  bool pumped_at_retrace_ = false;  // no poll since the retrace took the events
  bool events_may_wait_ = true;     // X traffic since the last look at the events
  Clock::time_point last_pump_;
  Clock::time_point last_event_;  // of the last event SDL gave
  int pointer_x_ = -1, pointer_y_ = -1;
};

WindowHost* the_window_host = nullptr;  // for the connection-lost handler
RecordingFile the_recording;

void display_lost() { the_window_host->display_lost(); }
}  // namespace

machine::Host* open_window_host(const WindowOptions& options, std::string* error) {
  std::string reason;
  if (!sdl::load(&reason)) {
    *error = "cannot open a window (" + reason + ")";
    return nullptr;
  }
  if (!start_video(&reason)) {
    *error = "cannot open a window (no display: " + reason + ")";
    return nullptr;
  }
  sdl::SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window's own surface, drawn in software and sent to the display
  // (over X shared memory) a changed rectangle at a time: for a 320 x 240
  // screen it starts and draws fastest, and without a GPU GL is a software
  // rasteriser that costs far more. SDL_FRAMEBUFFER_ACCELERATION in the
  // environment still chooses otherwise.
  sdl::SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  // The window at the asked zoom, made smaller while it would not fit the
  // desktop.
  int scale = std::max(1, options.scale);
  SDL_Rect usable;
  if (sdl::SDL_GetDisplayUsableBounds(0, &usable) == 0)
    while (scale > 1 && (kScreenWidth * scale > usable.w || kScreenHeight * scale > usable.h)) --scale;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = sdl::SDL_CreateWindow("glyphster", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             kScreenWidth * scale, kScreenHeight * scale, flags);
  if (!window) {
    *error = std::string("cannot open a window (") + sdl::SDL_GetError() + ")";
    sdl::SDL_Quit();
    return nullptr;
  }
  sdl::SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
  if (!sdl::SDL_GetWindowSurface(window)) {
    *error = std::string("cannot draw in the window (") + sdl::SDL_GetError() + ")";
    sdl::SDL_DestroyWindow(window);
    sdl::SDL_Quit();
    return nullptr;
  }
  if (!options.record_path.empty() && !the_recording.open(options.record_path, options.start_file, &reason)) {
    sdl::SDL_DestroyWindow(window);
    sdl::SDL_Quit();
    core::fail(1, "cannot write the recording %s: %s", options.record_path.c_str(), reason.c_str());
  }
  // The program draws its own pointer, an XOR box.
  sdl::SDL_ShowCursor(SDL_DISABLE);
  sdl::SDL_StartTextInput();
  the_window_host = new WindowHost(window, &the_recording);
  on_x_connection_lost(window, display_lost);
  return the_window_host;
}

}  // namespace host
