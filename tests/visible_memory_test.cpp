// The window host's test of whether a frame changed: the copy of the video
// memory the scan-out reads, kept up to date from what was written since.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LIBRARY/XLIB/xlib.h"
#include "platform/machine/vga.h"
#include "tests/support/screen.h"

namespace {

class VisibleCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::SetUpScreen(false);
    kept_.assign(vga::visible_memory_bytes(), 0);
    vga::update_visible_copy(kept_.data(), true);
  }
  bool Changed() { return vga::update_visible_copy(kept_.data(), false); }
  // The frame the kept copy stands for, through the scan-out's own order.
  std::vector<std::uint8_t> Frame() {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(vga::width() * vga::height()));
    vga::scan_out(px.data());
    return px;
  }
  std::vector<std::uint8_t> kept_;
};

TEST_F(VisibleCopyTest, HoldsOneByteOfEachPlaneForEveryPixel) {
  EXPECT_EQ(vga::visible_memory_bytes(), 320u * 240u);
}

TEST_F(VisibleCopyTest, SeesWhatTheScreenShowsAndNothingElse) {
  struct Case {
    const char* what;
    int x, y;
    std::uint16_t page;
    bool shown;
  };
  const Case cases[] = {
      {"visible page, top left", 0, 0, VisiblePageOffs, true},
      {"visible page, last column above the split", 319, 201, VisiblePageOffs, true},
      {"split area, last pixel", 319, 37, SplitScrnOffs, true},
      {"visible page below the split line", 100, 210, VisiblePageOffs, false},
      {"hidden page", 10, 10, HiddenPageOffs, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> before = Frame();
    x_put_pix(c.x, c.y, c.page, 77);
    EXPECT_EQ(Changed(), c.shown);
    EXPECT_EQ(Frame() != before, c.shown);
    x_put_pix(c.x, c.y, c.page, 0);
    EXPECT_EQ(Changed(), c.shown);
    EXPECT_FALSE(Changed());
  }
}

TEST_F(VisibleCopyTest, ABoxDrawnAndErasedBetweenLooksIsNoChange) {
  x_rect_fill(50, 50, 120, 110, VisiblePageOffs, 9);
  EXPECT_TRUE(Changed());
  for (int i = 0; i < 3; ++i) {
    for (int y = 40; y < 120; ++y) x_put_pix(60, y, VisiblePageOffs, x_get_pix(60, y, VisiblePageOffs) ^ 255);
    for (int y = 40; y < 120; ++y) x_put_pix(60, y, VisiblePageOffs, x_get_pix(60, y, VisiblePageOffs) ^ 255);
    EXPECT_FALSE(Changed());
  }
  // Left drawn, it is a change; the copy then matches the memory in full.
  x_put_pix(60, 40, VisiblePageOffs, 5);
  EXPECT_TRUE(Changed());
  std::vector<std::uint8_t> fresh(vga::visible_memory_bytes(), 0);
  vga::update_visible_copy(fresh.data(), true);
  EXPECT_EQ(fresh, kept_);
}

TEST_F(VisibleCopyTest, FollowsTheStartAddressAcrossTheEndOfMemory) {
  // A start address near the end: the rows wrap to offset 0 inside the
  // plane, as the scan-out reads them.
  vga::set_start_address(65536 - 80 * 10);
  std::vector<std::uint8_t> kept(vga::visible_memory_bytes(), 0);
  vga::update_visible_copy(kept.data(), true);
  x_put_pix(8, 5, 0, 33);  // offset 402: screen row 15 of the wrapped page
  EXPECT_TRUE(vga::update_visible_copy(kept.data(), false));
  EXPECT_FALSE(vga::update_visible_copy(kept.data(), false));
  std::vector<std::uint8_t> fresh(vga::visible_memory_bytes(), 0);
  vga::update_visible_copy(fresh.data(), true);
  EXPECT_EQ(fresh, kept);
}

TEST_F(VisibleCopyTest, AModeSetIsAChangeOfEverything) {
  x_put_pix(3, 3, VisiblePageOffs, 200);
  EXPECT_TRUE(Changed());
  vga::set_mode_x(320, 240);
  EXPECT_TRUE(vga::update_visible_copy(kept_.data(), false));
}

}  // namespace
