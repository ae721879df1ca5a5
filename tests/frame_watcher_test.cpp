// The video layer's record of which screen rows changed, which the window
// redraws: only rows whose pixels differ, whatever was written in between.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LIBRARY/XLIB/xlib.h"
#include "platform/machine/frame_watcher.h"
#include "platform/machine/vga.h"
#include "tests/support/screen.h"
#include "tests/support/screen_layout.h"

namespace {

class FrameWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::SetUpScreen(false);
    Look();
  }
  // The rows the watcher reports changed since the last look.
  std::vector<int> Look() {
    std::vector<std::uint8_t> changed;
    const int count = watcher_.look(&changed);
    std::vector<int> rows;
    for (std::size_t r = 0; r < changed.size(); ++r)
      if (changed[r]) rows.push_back(static_cast<int>(r));
    EXPECT_EQ(count, static_cast<int>(rows.size()));
    return rows;
  }
  static std::vector<int> AllRows() {
    std::vector<int> rows;
    for (int r = 0; r < vga::height(); ++r) rows.push_back(r);
    return rows;
  }
  std::vector<std::uint8_t> Frame() {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(vga::width() * vga::height()));
    vga::scan_out(px.data());
    return px;
  }
  vga::FrameWatcher watcher_;
};

TEST_F(FrameWatcherTest, FirstLookIsEveryRowThenNothingUntilAChange) {
  vga::FrameWatcher fresh;
  std::vector<std::uint8_t> changed;
  EXPECT_EQ(fresh.look(&changed), vga::height());
  EXPECT_EQ(fresh.look(&changed), 0);
  fresh.forget();
  EXPECT_EQ(fresh.look(&changed), vga::height());
}

TEST_F(FrameWatcherTest, ReportsTheRowsTheScreenShowsAndNothingElse) {
  struct Case {
    const char* what;
    int x, y;
    std::uint16_t page;
    std::vector<int> rows;  // screen rows
  };
  const Case cases[] = {
      {"visible page, top left", 0, 0, VisiblePageOffs, {0}},
      {"visible page, last column above the split", 319, 201, VisiblePageOffs, {201}},
      {"split area, last pixel", 319, 37, SplitScrnOffs, {239}},
      {"visible page below the split line", 100, 210, VisiblePageOffs, {}},
      {"hidden page", 10, 10, HiddenPageOffs, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> before = Frame();
    x_put_pix(c.x, c.y, c.page, 77);
    EXPECT_EQ(Look(), c.rows);
    EXPECT_EQ(Frame() != before, !c.rows.empty());
    x_put_pix(c.x, c.y, c.page, 0);
    EXPECT_EQ(Look(), c.rows);
    EXPECT_EQ(Look(), std::vector<int>{});
  }
}

TEST_F(FrameWatcherTest, ABoxDrawnAndErasedBetweenLooksIsNoChange) {
  x_rect_fill(50, 50, 120, 110, VisiblePageOffs, 9);
  EXPECT_EQ(Look().size(), 60u);
  for (int i = 0; i < 3; ++i) {
    for (int y = 40; y < 120; ++y) x_put_pix(60, y, VisiblePageOffs, x_get_pix(60, y, VisiblePageOffs) ^ 255);
    for (int y = 40; y < 120; ++y) x_put_pix(60, y, VisiblePageOffs, x_get_pix(60, y, VisiblePageOffs) ^ 255);
    EXPECT_EQ(Look(), std::vector<int>{});
  }
  x_put_pix(60, 40, VisiblePageOffs, 5);
  EXPECT_EQ(Look(), std::vector<int>{40});
}

TEST_F(FrameWatcherTest, FollowsTheStartAddressAcrossTheEndOfMemory) {
  // A start address near the end: the rows wrap to offset 0 inside the
  // plane, as the scan-out reads them.
  vga::set_start_address(65536 - 80 * 10 - 7);
  EXPECT_EQ(Look(), AllRows());
  // Offset 402: screen row 15 of the wrapped page, and row 5 of the split
  // area, which starts at offset 0 on the split row.
  x_put_pix(8, 5, 0, 33);
  EXPECT_EQ(Look(), (std::vector<int>{15, test_support::layout::kSplitRow + 5}));
  x_put_pix(4 * 5, 0, 0, 34);  // offset 5: the end of screen row 10, wrapped
  EXPECT_EQ(Look(), (std::vector<int>{10, test_support::layout::kSplitRow}));
  EXPECT_EQ(Look(), std::vector<int>{});
}

TEST_F(FrameWatcherTest, ModeRegistersAndPaletteChangesAreEveryRow) {
  std::uint8_t r, g, b;
  vga::get_dac(7, &r, &g, &b);
  vga::set_dac(7, r, g, b);  // the same colour again: nothing to show
  EXPECT_EQ(Look(), std::vector<int>{});
  vga::set_dac(7, r ^ 1, g, b);
  EXPECT_EQ(Look(), AllRows());
  vga::set_start_address(vga::start_address());  // written, not changed
  EXPECT_EQ(Look(), std::vector<int>{});
  vga::set_line_compare(100);
  EXPECT_EQ(Look(), AllRows());
  vga::set_mode_x(320, 240);
  EXPECT_EQ(Look(), AllRows());
}

TEST_F(FrameWatcherTest, TextModeShowsNoRows) {
  vga::set_text_mode();
  EXPECT_EQ(Look(), std::vector<int>{});
}

}  // namespace
