/*
 * Lets a test answer the prompts of a command it calls directly, and run code in a child process.
 * While a PromptHost lives it is the registered host, so the command's waits for a key arrive in
 * need_input, which saves the screen and queues the next keys. The band helpers cut rectangles out
 * of frames or pages as strings, so that a test can compare them with a text drawn alone.
 */
#include "tests/command_support.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/keys.h"
#include "platform/machine/vga.h"
#include "tests/support.h"

namespace testing_support {

namespace {
constexpr int kNobody = 65534;
}

std::vector<std::uint8_t> ScreenNow() {
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(vga::width() * vga::height()));
  vga::scan_out(frame.data());
  return frame;
}

PromptHost::PromptHost(std::vector<std::string> batches) : batches_(std::move(batches)) { machine::set_host(this); }

PromptHost::~PromptHost() {
  machine::set_host(nullptr);
  machine::keyboard_clear();
}

void PromptHost::need_input(bool must_read) {
  if (!must_read) return;
  screens.push_back(ScreenNow());
  if (next_ < batches_.size()) {
    // A batch may hold several keys, which are queued at once; an empty batch uses up its turn
    // without queueing one.
    for (char c : batches_[next_]) machine::keyboard_push(static_cast<std::uint8_t>(c));
    ++next_;
  } else {
    overrun = true;
    machine::keyboard_push(keys::kEsc);
  }
}

std::string Band(const std::vector<std::uint8_t>& frame, int x0, int x1, int y, int rows) {
  std::string band;
  for (int r = y; r < y + rows; ++r)
    for (int c = x0; c < x1; ++c) band += static_cast<char>(frame[static_cast<std::size_t>(r * 320 + c)]);
  return band;
}

std::string PageBand(std::uint16_t page, int x0, int x1, int y, int rows) {
  std::string band;
  for (int r = y; r < y + rows; ++r)
    for (int c = x0; c < x1; ++c) band += static_cast<char>(x_get_pix(c, r, page));
  return band;
}

std::string TextBand(const std::string& text, int x, int y, int fg, int bg, int x0, int x1) {
  x_rect_fill(x0, y, x1, y + CharHeight, HiddenPageOffs, bg);
  x_printf(x, y, HiddenPageOffs, fg, "%s", text.c_str());
  return PageBand(HiddenPageOffs, x0, x1, y, CharHeight);
}

ShellResult RunShell(const std::string& dir, const std::string& command_line) {
  const RunResult run =
      RunArgv(dir, {"/bin/sh", "-c", command_line},
              {std::string("GLYPHSTER=") + GLYPHSTER_BINARY, std::string("GLYPHSTER_TESTBED=") + kTestbed});
  ShellResult r;
  r.status = run.status;
  r.out = run.out;
  r.err = run.err;
  return r;
}

int UnprivilegedUid() { return geteuid() == 0 ? kNobody : static_cast<int>(geteuid()); }

bool RunUnprivileged(const std::function<bool()>& body) {
  // Unwritten stdio text would be copied into the child and could then be printed twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // Groups and gid go first, since after setuid the process may no longer change them. _exit
    // skips the exit handlers inherited from the parent.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    _exit(body() ? 0 : 1);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

}  // namespace testing_support
