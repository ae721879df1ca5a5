// The window host: the emulated monitor in an SDL2 window, the real keyboard
// and mouse as the console keyboard and the mouse driver, retraces at 60 Hz.
#include "platform/host/window_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/machine/console.h"
#include "core/cp437.h"
#include "platform/host/input_feed.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/keys.h"
#include "platform/host/recorder.h"
#include "platform/machine/vga.h"

namespace machine {

namespace {
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

using Clock = std::chrono::steady_clock;

// SDL is loaded when a window is opened, not with the program: headless
// runs then start without loading SDL and the fifty libraries it links.
// Within this file these pointers stand in for SDL's functions of the same
// names (they hide the declarations of SDL's header).
#define GLYPHSTER_SDL_FUNCTIONS(X) \
  X(SDL_CreateRenderer) \
  X(SDL_CreateTexture) \
  X(SDL_CreateWindow) \
  X(SDL_DestroyRenderer) \
  X(SDL_DestroyTexture) \
  X(SDL_DestroyWindow) \
  X(SDL_GetDisplayUsableBounds) \
  X(SDL_GetError) \
  X(SDL_GetNumVideoDrivers) \
  X(SDL_GetRendererOutputSize) \
  X(SDL_GetVideoDriver) \
  X(SDL_GetWindowFlags) \
  X(SDL_GetWindowSize) \
  X(SDL_GetWindowWMInfo) \
  X(SDL_HasEvents) \
  X(SDL_Init) \
  X(SDL_PollEvent) \
  X(SDL_Quit) \
  X(SDL_RenderClear) \
  X(SDL_RenderCopy) \
  X(SDL_RenderPresent) \
  X(SDL_SetHint) \
  X(SDL_SetRenderDrawColor) \
  X(SDL_SetTextureBlendMode) \
  X(SDL_SetWindowFullscreen) \
  X(SDL_SetWindowMinimumSize) \
  X(SDL_ShowCursor) \
  X(SDL_StartTextInput) \
  X(SDL_UpdateTexture) \
  X(SDL_WaitEventTimeout)
#define GLYPHSTER_SDL_POINTER(name) decltype(&::name) name = nullptr;
GLYPHSTER_SDL_FUNCTIONS(GLYPHSTER_SDL_POINTER)
#undef GLYPHSTER_SDL_POINTER

// The SDL library of the system, or why not.
bool load_sdl(std::string* reason) {
  static bool loaded = false;
  if (loaded) return true;
  void* lib = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* e = ::dlerror();
    *reason = e ? e : "SDL2 cannot be loaded";
    return false;
  }
#define GLYPHSTER_SDL_LOAD(name)                                     \
  name = reinterpret_cast<decltype(name)>(::dlsym(lib, #name));      \
  if (!name) {                                                       \
    *reason = "the SDL2 library has no " #name;                      \
    return false;                                                    \
  }
  GLYPHSTER_SDL_FUNCTIONS(GLYPHSTER_SDL_LOAD)
#undef GLYPHSTER_SDL_LOAD
  loaded = true;
  return true;
}

// The scan code sent after the extended prefix for a key, or 0.
std::uint8_t extended_scan_code(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_F1: return keys::kF1;
    case SDLK_F2: return keys::kF2;
    case SDLK_F3: return keys::kF3;
    case SDLK_F4: return keys::kF4;
    case SDLK_F5: return keys::kF5;
    case SDLK_F6: return keys::kF6;
    case SDLK_F7: return keys::kF7;
    case SDLK_F8: return keys::kF8;
    case SDLK_F9: return keys::kF9;
    case SDLK_F10: return keys::kF10;
    case SDLK_UP: return keys::kUp;
    case SDLK_DOWN: return keys::kDown;
    case SDLK_LEFT: return keys::kLeft;
    case SDLK_RIGHT: return keys::kRight;
    case SDLK_HOME: return keys::kHome;
    case SDLK_END: return keys::kEnd;
    case SDLK_PAGEUP: return keys::kPgUp;
    case SDLK_PAGEDOWN: return keys::kPgDn;
    case SDLK_INSERT: return keys::kIns;
    case SDLK_DELETE: return keys::kDel;
    default: break;
  }
  // The keypad's cursor keys, when Num Lock is off.
  if (k.mod & KMOD_NUM) return 0;
  switch (k.scancode) {
    case SDL_SCANCODE_KP_8: return keys::kUp;
    case SDL_SCANCODE_KP_2: return keys::kDown;
    case SDL_SCANCODE_KP_4: return keys::kLeft;
    case SDL_SCANCODE_KP_6: return keys::kRight;
    case SDL_SCANCODE_KP_7: return keys::kHome;
    case SDL_SCANCODE_KP_1: return keys::kEnd;
    case SDL_SCANCODE_KP_9: return keys::kPgUp;
    case SDL_SCANCODE_KP_3: return keys::kPgDn;
    case SDL_SCANCODE_KP_0: return keys::kIns;
    case SDL_SCANCODE_KP_PERIOD: return keys::kDel;
    default: return 0;
  }
}

// The byte of a key that has a control code, or -1.
int control_byte(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_ESCAPE: return keys::kEsc;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keys::kEnter;
    case SDLK_BACKSPACE: return keys::kBackspace;
    case SDLK_TAB: return keys::kTab;
    default: break;
  }
  // Ctrl with Alt is AltGr on some systems, which types characters.
  if ((k.mod & KMOD_CTRL) && !(k.mod & (KMOD_ALT | KMOD_MODE)) && k.sym >= SDLK_a && k.sym <= SDLK_z)
    return k.sym - SDLK_a + 1;
  return -1;
}

// Starts SDL's video on a desktop: the driver SDL_VIDEODRIVER names, or else
// the first one that connects. SDL would otherwise fall back to drawing
// off screen, where nobody sees the window and the program never ends.
bool init_video(std::string* reason) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    *reason = SDL_GetError();
    return false;
  }
  *reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev" || name == "KMSDRM") continue;
    // Without their variable these only print complaints and fail.
    if (name == "x11" && !std::getenv("DISPLAY")) continue;
    if (name == "wayland" && !std::getenv("WAYLAND_DISPLAY")) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    *reason = SDL_GetError();
  }
  return false;
}

class WindowHost;
WindowHost* the_window_host = nullptr;  // for Xlib's connection-lost handler

class WindowHost final : public Host {
 public:
  WindowHost(SDL_Window* window, SDL_Renderer* renderer, std::unique_ptr<std::ofstream> record_file,
             std::string record_path, const std::string& start_file)
      : window_(window),
        renderer_(renderer),
        record_file_(std::move(record_file)),
        record_path_(std::move(record_path)),
        recorder_(record_file_ ? std::make_unique<Recorder>(*record_file_) : nullptr),
        feed_(recorder_.get()),
        tick_base_(Clock::now()) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
      x_connection_ = ConnectionNumber(info.info.x11.display);
    if (recorder_) {
      recorder_->comment(kRecordingHeader);
      // A session started with a file replays with the same file.
      if (!start_file.empty()) {
        const std::string named = start_file.find_first_of(" \t'\"\\$`") == std::string::npos
                                      ? start_file
                                      : "'" + start_file + "'";
        recorder_->comment("started with " + named + ": glyphster --headless --script FILE " + named);
      }
      recorder_->flush();
    }
  }

  ~WindowHost() override { close(); }

  void retrace() override {
    if (!window_) return;
    present();
    sleep_to_next_tick();
    pumped_at_retrace_ = true;
    feed_.retrace();
  }

  void need_input(bool must_read) override {
    if (!must_read) {
      // The main loop polls once a pass, right after the retrace has taken
      // the window's events: that poll needs no second look. Polls that
      // follow without a retrace do look.
      if (!pumped_at_retrace_) pump();
      pumped_at_retrace_ = false;
      feed_.poll();
      return;
    }
    pumped_at_retrace_ = false;
    if (!window_) {
      // No keyboard any more: nothing to wait for.
      keyboard_push(keys::kEsc);
      return;
    }
    reading_ = true;
    for (;;) {
      pump();
      feed_.read();
      if (keyboard_pending() > 0) break;
      present();
      // Asleep until input comes or the next tick is due.
      const auto now = Clock::now();
      if (now >= next_tick()) advance_tick(now);
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_tick() - now).count();
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(std::clamp<long long>(left, 1, 1000)))) handle(event);
    }
    reading_ = false;
  }

  void display_closed() override { close(); }

  // The connection to the display broke (the X server ended). SDL must not
  // be called any more: it would wait for answers that never come.
  [[noreturn]] void display_lost() {
    lost_ = true;
    feed_.end(reading_, "the display was lost");
    fail(1, "lost the connection to the display");
  }

 private:
  // 1/60 s ticks counted from a base, so rounding never adds up to drift.
  Clock::time_point next_tick() const {
    return tick_base_ + std::chrono::nanoseconds(ticks_ * 1'000'000'000LL / 60);
  }
  void advance_tick(Clock::time_point now) {
    ++ticks_;
    // More than a frame late (the program was busy, or the machine was
    // suspended): start counting afresh instead of rushing to catch up.
    if (now > next_tick() + std::chrono::nanoseconds(1'000'000'000LL / 60)) {
      tick_base_ = now;
      ticks_ = 0;
    }
  }
  // Asleep until the next tick, then the window's events taken. On X11 the
  // sleep is on the connection to the server: a tick with nothing arriving
  // from it needs no look at the events, which idle is most ticks.
  void sleep_to_next_tick() {
    advance_tick(Clock::now());
    if (x_connection_ < 0) {
      std::this_thread::sleep_until(next_tick());
      pump();
      return;
    }
    for (;;) {
      const auto left = next_tick() - Clock::now();
      if (left <= Clock::duration::zero()) break;
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      const timespec timeout{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
      pollfd connection{x_connection_, POLLIN, 0};
      const int ready = ::ppoll(&connection, 1, &timeout, nullptr);
      if (ready > 0) {
        pump();  // events as they come, then on asleep
      } else if (ready < 0 && errno != EINTR) {
        std::this_thread::sleep_until(next_tick());
        break;
      }
    }
    // Events may also wait unseen where the server's socket no longer
    // shows them: read in by the last frame's drawing, or queued by SDL
    // itself. SDL also wants a look now and then to keep the screen saver
    // off.
    if (events_may_wait_ || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ||
        Clock::now() - last_pump_ > std::chrono::seconds(1))
      pump();
  }

  // The screen's place in the renderer's output: the largest whole zoom
  // that fits, centred, black around it.
  struct Placement {
    int scale, x, y;
  };
  Placement placement() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const int scale = std::max(1, std::min(w / kScreenWidth, h / kScreenHeight));
    return {scale, (w - kScreenWidth * scale) / 2, (h - kScreenHeight * scale) / 2};
  }

  void present() {
    if (!window_ || !vga::in_graphics_mode()) return;
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) return;
    const std::uint64_t generation = vga::display_generation();
    if (!stale_ && generation == shown_generation_) return;
    shown_generation_ = generation;
    // The main loop draws and undraws its box every frame: memory is written
    // but ends as it was, and then there is nothing to show. Only the
    // registers and the memory the scan-out reads count.
    if (!machine_state_changed() && !stale_) return;
    const int w = vga::width(), h = vga::height();
    frame_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    vga::scan_out_rgb(frame_.data());
    if (!texture_ || w != texture_width_ || h != texture_height_) {
      if (texture_) SDL_DestroyTexture(texture_);
      // The frame's 0xAARRGGBB pixels as X8R8G8B8, the desktop's usual
      // format: without an alpha channel the copy to the window is a plain
      // stretch, not a blend.
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
      if (!texture_) return;
      SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
      texture_width_ = w;
      texture_height_ = h;
    }
    SDL_UpdateTexture(texture_, nullptr, frame_.data(), w * 4);
    const Placement p = placement();
    const SDL_Rect dst{p.x, p.y, w * p.scale, h * p.scale};
    // Black around the screen, where the output is larger than it.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (dst.x > 0 || dst.y > 0 || dst.w < ow || dst.h < oh) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    events_may_wait_ = true;
    stale_ = false;
    // For measuring start-up: the time to the first frame on the screen.
    if (exit_after_first_frame_) std::exit(0);
  }

  // Whether the registers the picture depends on or the video memory the
  // scan-out reads differ from the last look; keeps a copy of them.
  bool machine_state_changed() {
    MachineState now;
    now.width = vga::width();
    now.height = vga::height();
    now.row_bytes = vga::row_bytes();
    now.start = vga::start_address();
    now.line_compare = vga::line_compare();
    for (int i = 0; i < 256; ++i) {
      std::uint8_t* c = &now.dac[3 * i];
      vga::get_dac(static_cast<std::uint8_t>(i), c, c + 1, c + 2);
    }
    const bool same_registers = have_memory_ && std::memcmp(&now, &state_, sizeof now) == 0;
    state_ = now;
    if (!same_registers) memory_.assign(vga::visible_memory_bytes(), 0);
    const bool memory_changed = vga::update_visible_copy(memory_.data(), !same_registers);
    have_memory_ = true;
    return !same_registers || memory_changed;
  }

  void pump() {
    SDL_Event event;
    while (window_ && SDL_PollEvent(&event)) handle(event);
    events_may_wait_ = false;
    last_pump_ = Clock::now();
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        quit();
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE: quit(); break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED: stale_ = true; break;
          default: break;
        }
        break;
      case SDL_MOUSEMOTION:
        pointer_at(event.motion.x, event.motion.y);
        break;
      case SDL_KEYDOWN:
        key_down(event.key);
        break;
      case SDL_KEYUP:
        swallow_text_ = 0;
        break;
      case SDL_TEXTINPUT:
        text_input(event.text.text);
        break;
      default:
        break;
    }
  }

  void pointer_at(int wx, int wy) {
    // Window coordinates to output pixels (they differ on high-density
    // displays), then to screen pixels.
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const long px = ww > 0 ? static_cast<long>(wx) * ow / ww : wx;
    const long py = wh > 0 ? static_cast<long>(wy) * oh / wh : wy;
    const Placement p = placement();
    const auto to_screen = [&](long v, int offset, int limit) {
      const long s = v - offset;
      const long pixel = s < 0 ? -1 : s / p.scale;
      return static_cast<int>(std::clamp<long>(pixel, 0, limit - 1));
    };
    const int sx = to_screen(px, p.x, kScreenWidth), sy = to_screen(py, p.y, kScreenHeight);
    if (sx == pointer_x_ && sy == pointer_y_) return;
    pointer_x_ = sx;
    pointer_y_ = sy;
    feed_.add_mouse(sx, sy);
  }

  void key_down(const SDL_KeyboardEvent& key) {
    swallow_text_ = 0;
    const SDL_Keysym& k = key.keysym;
    if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT)) {
      if (!key.repeat) toggle_fullscreen();
      return;
    }
    if (const std::uint8_t scan = extended_scan_code(k)) {
      feed_.add_bytes(std::string{static_cast<char>(keys::kExtended), static_cast<char>(scan)});
      return;
    }
    const int code = control_byte(k);
    if (code < 0) return;
    feed_.add_bytes(std::string(1, static_cast<char>(code)));
    // Some systems also send the letter of a Ctrl+letter as text.
    if (code >= 1 && code <= 26) swallow_text_ = static_cast<char>('a' + code - 1);
  }

  void text_input(const char* utf8) {
    std::string bytes = cp437::from_utf8(utf8);
    if (swallow_text_ && bytes.size() == 1 &&
        (bytes[0] == swallow_text_ || bytes[0] == swallow_text_ - 'a' + 'A' || bytes[0] == swallow_text_ - 'a' + 1))
      bytes.clear();
    swallow_text_ = 0;
    feed_.add_bytes(bytes);
  }

  void toggle_fullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    stale_ = true;
  }

  // The window was closed: the program ends through its exit handlers, as
  // after Esc; they call display_closed().
  [[noreturn]] void quit() {
    feed_.end(reading_);
    std::exit(0);
  }

  void close() {
    if (recorder_) recorder_->flush();
    if (record_file_ && record_file_->is_open()) {
      record_file_->close();
      if (!*record_file_) std::fprintf(stderr, "glyphster: the recording %s is incomplete\n", record_path_.c_str());
    }
    if (!window_) return;
    if (lost_) {
      window_ = nullptr;
      return;
    }
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0;
  std::unique_ptr<std::ofstream> record_file_;
  std::string record_path_;
  std::unique_ptr<Recorder> recorder_;
  InputFeed feed_;

  struct MachineState {
    int width = 0, height = 0, row_bytes = 0, line_compare = 0;
    unsigned start = 0;
    std::uint8_t dac[768] = {};
  };
  MachineState state_;
  std::vector<std::uint8_t> memory_;
  bool have_memory_ = false;
  std::vector<std::uint32_t> frame_;
  std::uint64_t shown_generation_ = 0;
  bool stale_ = true;  // the window needs drawing whatever the picture
  const bool exit_after_first_frame_ = std::getenv("GLYPHSTER_EXIT_AFTER_FIRST_FRAME") != nullptr;

  Clock::time_point tick_base_;
  long long ticks_ = 0;

  bool lost_ = false;      // the display's connection broke
  bool reading_ = false;   // inside need_input(true)
  bool pumped_at_retrace_ = false;  // no poll since the retrace took the events
  int x_connection_ = -1;           // the X server's socket, on X11
  bool events_may_wait_ = true;     // X traffic since the last look at the events
  Clock::time_point last_pump_;
  char swallow_text_ = 0;  // the letter of a Ctrl+letter just delivered
  int pointer_x_ = -1, pointer_y_ = -1;
};
#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's own handler ends the program, whose exit handlers then hang in SDL.
int x_connection_lost(Display*) {
  if (the_window_host) the_window_host->display_lost();
  return 0;
}

void watch_x_connection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // Xlib came with SDL; its handler is set through the loaded library.
  void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  if (auto set_handler = reinterpret_cast<decltype(&::XSetIOErrorHandler)>(::dlsym(xlib, "XSetIOErrorHandler")))
    set_handler(x_connection_lost);
  ::dlclose(xlib);  // SDL still holds it
}
#else
void watch_x_connection(SDL_Window*) {}
#endif
}  // namespace

Host* open_window_host(const WindowOptions& options, std::string* error) {
  std::string reason;
  if (!load_sdl(&reason)) {
    *error = "cannot open a window (" + reason + ")";
    return nullptr;
  }
  if (!init_video(&reason)) {
    *error = "cannot open a window (no display: " + reason + ")";
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // SDL's software renderer, drawing straight into the window (X shared
  // memory), not through a GL texture: for a 320 x 240 screen it starts and
  // draws fastest, and without a GPU GL is a software rasteriser that costs
  // far more. SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the
  // environment still choose otherwise.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  // The window at the asked zoom, made smaller while it would not fit the
  // desktop.
  int scale = std::max(1, options.scale);
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    while (scale > 1 && (kScreenWidth * scale > usable.w || kScreenHeight * scale > usable.h)) --scale;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow("glyphster", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kScreenWidth * scale, kScreenHeight * scale, flags);
  if (!window) {
    *error = std::string("cannot open a window (") + SDL_GetError() + ")";
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) {
    *error = std::string("cannot draw in the window (") + SDL_GetError() + ")";
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  std::unique_ptr<std::ofstream> record_file;
  if (!options.record_path.empty()) {
    record_file = std::make_unique<std::ofstream>(options.record_path, std::ios::binary | std::ios::trunc);
    if (!*record_file) {
      const int e = errno;
      SDL_DestroyRenderer(renderer);
      SDL_DestroyWindow(window);
      SDL_Quit();
      fail(1, "cannot write the recording %s: %s", options.record_path.c_str(), std::strerror(e));
    }
  }
  // The program draws its own pointer, an XOR box.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  the_window_host =
      new WindowHost(window, renderer, std::move(record_file), options.record_path, options.start_file);
  watch_x_connection(window);
  return the_window_host;
}

}  // namespace machine
