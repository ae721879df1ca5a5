// The scan-out, of the whole frame and of one row, fast where rows lie in one piece of each plane, against the
// pixels one by one, for rows in one piece and rows that wrap at the end
// of video memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/widen.h"
#include "platform/machine/vga.h"
#include "tests/support/screen.h"
#include "tests/support/screen_layout.h"

namespace {

// The colour index the monitor shows at (x, y), from the registers alone.
std::uint8_t Expected(int x, int y) {
  const int row_bytes = vga::row_bytes();
  const unsigned base = y < vga::line_compare() ? vga::start_address() + static_cast<unsigned>(y * row_bytes)
                                                : static_cast<unsigned>((y - vga::line_compare()) * row_bytes);
  return vga::read(static_cast<std::uint16_t>(base + static_cast<unsigned>(x / 4)), x % 4);
}

TEST(ScanOutTest, EveryPixelAsTheRegistersPlaceIt) {
  struct Case {
    const char* what;
    std::uint16_t start;
    int line_compare;
  };
  const Case cases[] = {
      {"start-up: split screen, visible page", 3040, test_support::layout::kSplitRow},
      {"no split", 0, 240},
      {"rows wrapping at the end of memory", 65536 - 80 * 100 - 17, test_support::layout::kSplitRow},
      {"start address at the last byte", 65535, 240},
  };
  test_support::SetUpScreen(false);
  unsigned seed = 12345;
  for (int p = 0; p < vga::kPlanes; ++p)
    for (int a = 0; a < vga::kPlaneBytes; ++a) {
      seed = seed * 1103515245u + 12345u;
      vga::write(static_cast<std::uint16_t>(a), 1u << p, static_cast<std::uint8_t>(seed >> 16));
    }
  for (int i = 0; i < 256; ++i)
    vga::set_dac(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                 static_cast<std::uint8_t>(i * 7));
  const int w = vga::width(), h = vga::height();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vga::set_start_address(c.start);
    vga::set_line_compare(c.line_compare);
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(w * h));
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(w * h));
    vga::scan_out(indices.data());
    vga::scan_out_rgb(rgb.data());
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w));
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
      vga::scan_out_row(y, row.data());
      for (int x = 0; x < w; ++x) {
        const std::uint8_t e = Expected(x, y);
        if (row[static_cast<std::size_t>(x)] != e) ++wrong;
        std::uint8_t r, g, b;
        vga::get_dac(e, &r, &g, &b);
        const std::uint32_t colour = 0xff000000u | std::uint32_t{core::widen6(r)} << 16 |
                                     std::uint32_t{core::widen6(g)} << 8 | core::widen6(b);
        const std::size_t i = static_cast<std::size_t>(y * w + x);
        if (indices[i] != e || rgb[i] != colour) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
