// The cutters end to end: the real program run headless from scripts.
#include <gtest/gtest.h>

#include <string>

#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "platform/machine/vga.h"
#include "tests/support/faults.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/screen.h"
#include "tests/support/screen_layout.h"
#include "tests/support/shot.h"

namespace {

using namespace test_support;
using namespace test_support::layout;

constexpr std::size_t kPictureBytes = kPictureRows * kScreenWidth;

std::string SplitArea(const Shot& s) { return s.pixels.substr(kPictureBytes); }

// The picture area of the result screen on an empty picture: black, with the
// prompt and the typed character.
std::string ExpectedPromptScreen(const char* typed) {
  SetUpScreen(true);
  x_bgprintf(kLetterPromptX, kLetterPromptRow, VisiblePageOffs, 255, 0, "Enter Letter: ");
  x_bgprintf(kLetterTypedX, kLetterPromptRow, VisiblePageOffs, 255, 0, "%s", typed);
  std::string frame(kScreenWidth * kScreenHeight, '\0');
  vga::scan_out(reinterpret_cast<std::uint8_t*>(frame.data()));
  return PictureArea(frame);
}

TEST(CutterSession, ManualCutOnTheEmptyPictureShowsTheResultScreen) {
  const std::string dir = ScratchDir("f7");
  const RunResult r = RunProgram(dir,
                                 "mouse 100 50\nwait 1\nshot before.png\n"
                                 "key F7\nshot prompt.png\n"
                                 "type A\nshot result.png\n"
                                 "key Space\nwait 1\nshot after.png\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Shot before = ReadShot(dir + "/before.png");
  const Shot prompt = ReadShot(dir + "/prompt.png");
  const Shot result = ReadShot(dir + "/result.png");
  const Shot after = ReadShot(dir + "/after.png");
  // While the prompt waits the picture is shown, without the box or a prompt.
  EXPECT_EQ(PictureArea(prompt.pixels), std::string(kPictureBytes, '\0'));
  EXPECT_NE(PictureArea(before.pixels), PictureArea(prompt.pixels)) << "the box shows before the cut";
  // The record of zeros copied to the result screen leaves it black but for
  // the prompt line.
  EXPECT_EQ(PictureArea(result.pixels), ExpectedPromptScreen("A  "));
  for (const Shot* s : {&prompt, &result, &after}) EXPECT_EQ(SplitArea(*s), SplitArea(before));
  // Any key returns to the picture and the box.
  EXPECT_EQ(after.pixels, before.pixels);
}

TEST(CutterSession, EscapeAtThePromptIsACharacterAndAnExtendedKeyFilesUnderZero) {
  const std::string dir = ScratchDir("f7keys");
  const RunResult r = RunProgram(dir,
                                 "mouse 30 30\nkey F7\nkey Esc\nshot esc.png\nkey Enter\n"
                                 "key F7\nkey F6\nwait 1\nshot solid.png\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(PictureArea(ReadShot(dir + "/esc.png").pixels), ExpectedPromptScreen("\x1b  "));
  // F6 at the prompt: its 0 selects slot 0, its scan code closes the result
  // screen at once and is never taken as a command, so the box stays dotted.
  const Shot solid = ReadShot(dir + "/solid.png");
  EXPECT_EQ(solid.at(31, 30), 255);
  EXPECT_EQ(solid.at(32, 30), 0);
}

TEST(CutterSession, WidthCutWithoutInkDoesNothing) {
  const std::string dir = ScratchDir("f8empty");
  // Were a prompt waiting, "wait" would pass at once and Esc would be taken
  // as the character, leaving the script to run out.
  const RunResult r = RunProgram(dir, "mouse 100 50\nwait 1\nshot before.png\nkey F8\nwait 1\nshot after.png\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadShot(dir + "/after.png").pixels, ReadShot(dir + "/before.png").pixels);
}

TEST(CutterSession, FailedCaptureEndsWithOneLineAndStatusOne) {
  const std::string dir = ScratchDir("f7nomem");
  // The capture's record is the first block after start-up's.
  const RunResult r = RunProgram(dir, "key F7\ntype A\nkey Space\nkey Esc\n", {}, kTestbed,
                                 {"GLYPHSTER_FAIL_ALLOC=" + std::to_string(StartUpAllocations() + 1)});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "glyphster: out of memory (glyph record)\n");
}

}  // namespace
