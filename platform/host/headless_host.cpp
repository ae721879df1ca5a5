#include "platform/host/headless_host.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/cp437.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse.h"
#include "platform/machine/run_inputs.h"
#include "platform/host/shot.h"
#include "platform/machine/vga.h"

namespace host {

namespace {
constexpr int kFileCommandFailed = 4;

class Lines final : public ScriptSource {
 public:
  explicit Lines(Script script) : script_(std::move(script)) {}
  bool next(ScriptLine* line) override {
    if (next_ >= script_.lines.size()) return false;
    *line = script_.lines[next_++];
    return true;
  }

 private:
  Script script_;
  std::size_t next_ = 0;
};

class ScriptedHost final : public HeadlessHost {
 public:
  explicit ScriptedHost(std::unique_ptr<ScriptSource> source) : source_(std::move(source)) {}

  void retrace() override {
    if (wait_left_ > 0) --wait_left_;
    // A shot in the loop shows the frame of the last retrace, box drawn.
    // Only a retrace after which the next line to be taken is a shot needs
    // to keep its frame.
    if (wait_left_ == 0 && machine::keyboard_pending() == 0 && repeat_left_ == 0 && peek() &&
        ahead_.kind == ScriptLine::kShot && vga::in_graphics_mode()) {
      frame_.resize(static_cast<std::size_t>(vga::width()) * static_cast<std::size_t>(vga::height()));
      vga::scan_out(frame_.data());
      have_frame_ = true;
    }
  }

  void failed(const char* command, const char* name, const char* message) override {
    std::string shown;
    for (const char* c = name; *c; ++c)
      shown += core::cp437::utf8(core::cp437::to_unicode(static_cast<std::uint8_t>(*c)));
    std::fprintf(stderr, "%s: %s: %s: %s\n", core::program_name(), command, shown.c_str(), message);
    std::fflush(stderr);
    file_failed_ = true;
  }

  int status_after_esc() const override { return file_failed_ ? kFileCommandFailed : 0; }

  void need_input(bool must_read) override {
    // While a command waits for a key, retraces pass at once.
    if (must_read) wait_left_ = 0;
    while (machine::keyboard_pending() == 0) {
      // A key given COUNT times: one at a time, as the keyboard empties.
      if (repeat_left_ > 0) {
        --repeat_left_;
        for (char c : repeated_) machine::keyboard_push(static_cast<std::uint8_t>(c));
        continue;
      }
      if (wait_left_ > 0) return;
      if (!peek()) core::fail(3, "script ended while waiting for a key");
      const ScriptLine line = std::move(ahead_);
      have_ahead_ = false;
      switch (line.kind) {
        case ScriptLine::kBytes:
          repeated_ = line.bytes;
          repeat_left_ = line.repeat;
          break;
        case ScriptLine::kMouse:
          machine::mouse_move_to(line.x, line.y);
          // The loop takes the new position on its next pass, before the
          // following key.
          if (!must_read) return;
          break;
        case ScriptLine::kWait:
          if (!must_read) {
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
  // The next line to be taken, read ahead. `wait 0` lines let no retrace
  // pass and are passed over, so that a shot after them is seen as next.
  bool peek() {
    while (!have_ahead_) {
      if (!source_->next(&ahead_)) return false;
      have_ahead_ = !(ahead_.kind == ScriptLine::kWait && ahead_.count == 0);
    }
    return true;
  }

  void shot(const ScriptLine& line, bool must_read) {
    std::vector<std::uint8_t> now;
    const std::uint8_t* pixels = frame_.data();
    if (must_read || !have_frame_) {
      now.resize(static_cast<std::size_t>(vga::width()) * static_cast<std::size_t>(vga::height()));
      vga::scan_out(now.data());
      pixels = now.data();
    }
    // A shot is the run's own output: it never replaces what the run reads.
    if (const char* input = machine::input_named(line.file.c_str()))
      core::fail(2, "%s:%d: shot %s would replace %s; a shot never replaces an input of the run", source_->name().c_str(),
           line.line, line.file.c_str(), input);
    std::string error;
    if (!write_shot(line.file, vga::width(), vga::height(), pixels, &error))
      core::fail(1, "script line %d: %s", line.line, error.c_str());
  }

  std::unique_ptr<ScriptSource> source_;
  ScriptLine ahead_;
  bool have_ahead_ = false;
  std::string repeated_;
  long repeat_left_ = 0;
  long wait_left_ = 0;
  std::vector<std::uint8_t> frame_;
  bool have_frame_ = false;
  bool file_failed_ = false;
};
}  // namespace

HeadlessHost* make_headless_host(std::unique_ptr<ScriptSource> source) { return new ScriptedHost(std::move(source)); }
HeadlessHost* make_headless_host(Script script) {
  return make_headless_host(std::make_unique<Lines>(std::move(script)));
}

}  // namespace host
