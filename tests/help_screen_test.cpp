// The help screen: panel, frame and lines on the other page, one key, and
// the picture's page back.
#include <gtest/gtest.h>

#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "editor/editor.h"
#include "platform/machine/keyboard.h"
#include "tests/support/prompt_host.h"
#include "tests/support/screen.h"
#include "tests/support/screen_layout.h"

namespace {

using namespace test_support;
using namespace test_support::layout;

struct Line {
  int x, y;
  const char* text;  // null: our own wording, only its place is fixed
};
const Line kLines[] = {
    {94, 29, "Bitmap Glyphster v2.0"},
    {94, 37, nullptr},
    {94, 50, "F1 - This HELP screen"},
    {94, 58, "F2 - Load a PCX file"},
    {94, 66, "F3 - Load a FNT file"},
    {94, 74, "F4 - Save A FNT file"},
    {94, 82, "F5 - Cut FONTS info"},
    {94, 90, "F6 - Change BOX style"},
    {94, 98, "F7 - Manual CUTTER"},
    {94, 106, "F8 - Auto WIDTH cutter"},
    {94, 114, "ARROW keys - BOX size"},
    {94, 122, "ESC - Escape/Quit"},
    {94, 130, "Mouse to position BOX"},
    {94, 143, "Please send contributions to:"},
    {109, 151, nullptr},
    {109, 159, nullptr},
    {109, 167, nullptr},
    {109, 175, nullptr},
    {109, 183, nullptr},
    {94, 191, "Thanks for BITMAP GLYPHSTERing"},
};

bool InLineRows(int row) {
  for (const Line& l : kLines)
    if (row >= l.y && row < l.y + CharHeight) return true;
  return false;
}

// What the help page must show at (px, py), or -1 where a text line may draw.
int ExpectedPanelPixel(int px, int py) {
  const bool panel = px >= 90 && px <= 229 && py >= 20 && py <= 199;
  if (!panel) return 0;
  const bool corner = (px == 92 || px == 227) && (py == 22 || py == 197);
  const bool frame = ((py == 22 || py == 197) && px >= 92 && px <= 227) ||
                     ((px == 92 || px == 227) && py >= 22 && py <= 197);
  if (frame) return corner ? 255 : 0;
  const bool inside = px > 92 && px < 227 && py > 22 && py < 197;
  if (inside && InLineRows(py)) return -1;
  return 255;
}

TEST(HelpScreen, ShowsPanelFrameAndEveryLineThenThePictureAgain) {
  SetUpScreen();
  const std::uint16_t picture = VisiblePageOffs;
  x_put_pix(5, 5, picture, 77);
  x_put_pix(150, 100, picture, 33);
  x_rect_fill(0, 0, 320, 240, HiddenPageOffs, 9);  // old scratch content
  x_bgprintf(kStatusX, kStatusRow, SplitScrnOffs, 255, 0, "status");
  const std::vector<std::uint8_t> before = ScreenNow();

  std::vector<std::uint8_t> help;
  {
    PromptHost host({"x"});
    InitHelp();
    ASSERT_EQ(host.screens.size(), 1u);
    EXPECT_FALSE(host.overrun);
    help = host.screens[0];
  }
  // Afterwards: the picture's page is shown as it was, the other page clear.
  EXPECT_EQ(VisiblePageOffs, picture);
  EXPECT_TRUE(ScreenNow() == before);
  EXPECT_TRUE(PageBand(HiddenPageOffs, 0, 320, 0, 240) == std::string(320 * 240, '\0'));

  for (int py = 0; py < kPictureRows; ++py)
    for (int px = 0; px < 320; ++px) {
      const int want = ExpectedPanelPixel(px, py);
      if (want >= 0) {
        ASSERT_EQ(help[static_cast<std::size_t>(py * 320 + px)], want) << px << "," << py;
      }
    }
  for (const Line& l : kLines) {
    const std::string shown = Band(help, 93, 227, l.y, CharHeight);
    if (l.text) {
      EXPECT_TRUE(shown == TextBand(l.text, l.x, l.y, 0, 255, 93, 227)) << l.text;
    } else {
      // Our own line: some ink, none left of its start.
      EXPECT_NE(shown.find('\0'), std::string::npos) << "line at " << l.y;
      EXPECT_TRUE(Band(help, 93, l.x, l.y, CharHeight) == std::string(static_cast<std::size_t>((l.x - 93) * CharHeight), '\xff'));
    }
  }
  // The split area stays in view.
  EXPECT_TRUE(Band(help, 0, 320, kSplitRow, kSplitRows) == Band(before, 0, 320, kSplitRow, kSplitRows));

}

TEST(HelpScreen, ClosingKeyIsOneByte) {
  SetUpScreen();
  PromptHost host({std::string("\0\x3B", 2)});  // F1: its scan code stays for the loop
  InitHelp();
  EXPECT_EQ(machine::keyboard_pending(), 1u);
  EXPECT_EQ(machine::read_key(), 0x3B);
}

}  // namespace
