// Helpers for running one editor command in-process and for running the
// program under a shell (for limits and environment the plain runner does
// not set).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine/host.h"

namespace testing_support {

// The screen as the monitor shows it now, 320 x 240 colour indices.
std::vector<std::uint8_t> ScreenNow();

// A host for one command: each time the command waits for a key, the screen
// as it stands is kept and the next batch of key bytes is given. A command
// that asks for more keys than the test gave gets Esc and marks `overrun`.
class PromptHost : public machine::Host {
 public:
  explicit PromptHost(std::vector<std::string> batches);
  ~PromptHost() override;
  void retrace() override {}
  void need_input(bool must_read) override;

  std::vector<std::vector<std::uint8_t>> screens;  // one per wait for a key
  bool overrun = false;

 private:
  std::vector<std::string> batches_;
  std::size_t next_ = 0;
};

// The pixels of rows y to y + rows - 1, columns x0 to x1 - 1 of a frame.
std::string Band(const std::vector<std::uint8_t>& frame, int x0, int x1, int y, int rows);
// The same band of a page of video memory.
std::string PageBand(std::uint16_t page, int x0, int x1, int y, int rows);
// How a text printed alone looks: drawn with x_printf in `fg` at (x, y) on
// the hidden page's band (CharHeight rows from y) filled with `bg` first;
// returns that band. The hidden page is scratch for this.
std::string TextBand(const std::string& text, int x, int y, int fg, int bg, int x0 = 0, int x1 = 320);

// Runs `command_line` with /bin/sh -c in `dir` (stdin /dev/null), capturing
// stdout and stderr. GLYPHSTER is set to the program's path, GLYPHSTER_TESTBED
// to its test build's.
struct ShellResult {
  int status = -1;
  std::string out, err;
};
ShellResult RunShell(const std::string& dir, const std::string& command_line);

// Forks; the child drops root (to nobody) when it has it, runs `body` and
// ends with its result (true: 0). Returns whether the child's result was true.
bool RunUnprivileged(const std::function<bool()>& body);
// The uid/gid RunUnprivileged's child runs as, for chown in tests.
int UnprivilegedUid();

}  // namespace testing_support
