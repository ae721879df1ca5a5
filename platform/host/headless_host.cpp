#include "platform/host/headless_host.h"

#include <vector>

#include "core/console.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse.h"
#include "platform/host/shot.h"
#include "platform/machine/vga.h"

namespace machine {

namespace {
class HeadlessHost final : public Host {
 public:
  explicit HeadlessHost(Script script) : script_(std::move(script)) {}

  void retrace() override {
    if (wait_left_ > 0) --wait_left_;
    // A shot in the loop shows the frame of the last retrace, box drawn.
    // Only a retrace after which the next line to be taken is a shot needs
    // to keep its frame.
    if (wait_left_ == 0 && keyboard_pending() == 0 && next_ < script_.lines.size() &&
        script_.lines[next_].kind == ScriptLine::kShot && vga::in_graphics_mode()) {
      frame_.resize(static_cast<std::size_t>(vga::width()) * static_cast<std::size_t>(vga::height()));
      vga::scan_out(frame_.data());
      have_frame_ = true;
    }
  }

  void need_input(bool must_read) override {
    // While a command waits for a key, retraces pass at once.
    if (must_read) wait_left_ = 0;
    while (keyboard_pending() == 0) {
      if (wait_left_ > 0) return;
      if (next_ >= script_.lines.size()) fail(3, "script ended while waiting for a key");
      const ScriptLine& line = script_.lines[next_++];
      switch (line.kind) {
        case ScriptLine::kBytes:
          for (char c : line.bytes) keyboard_push(static_cast<std::uint8_t>(c));
          break;
        case ScriptLine::kMouse:
          mouse_move_to(line.x, line.y);
          // The loop takes the new position on its next pass, before the
          // following key.
          if (!must_read) return;
          break;
        case ScriptLine::kWait:
          if (!must_read && line.count > 0) {
            wait_left_ = line.count;
            return;
          }
          break;
        case ScriptLine::kShot:
          shot(line, must_read);
          break;
      }
    }
  }

 private:
  void shot(const ScriptLine& line, bool must_read) {
    std::vector<std::uint8_t> now;
    const std::uint8_t* pixels = frame_.data();
    if (must_read || !have_frame_) {
      now.resize(static_cast<std::size_t>(vga::width()) * static_cast<std::size_t>(vga::height()));
      vga::scan_out(now.data());
      pixels = now.data();
    }
    std::string error;
    if (!write_shot(line.file, vga::width(), vga::height(), pixels, &error))
      fail(1, "script line %d: %s", line.line, error.c_str());
  }

  Script script_;
  std::size_t next_ = 0;
  long wait_left_ = 0;
  std::vector<std::uint8_t> frame_;
  bool have_frame_ = false;
};
}  // namespace

Host* make_headless_host(Script script) { return new HeadlessHost(std::move(script)); }

}  // namespace machine
