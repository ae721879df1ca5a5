/*
 * Keeps the display registers and turns the four memory planes into a picture, pixel x of a row
 * coming from plane x % 4. The setters change `regs` and bump its counters, while writes to memory
 * are recorded in detail::written; together these tell a watcher whether to look again. Each
 * scan-out takes a row's offset from row_base(), wraps it inside the plane and interleaves the
 * planes. Width and height are 0 until set_mode_x() runs, so a scan-out before it yields nothing.
 */
#include "platform/machine/vga.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/widen.h"

namespace vga {

namespace detail {
Written written;
}

bool take_written(unsigned* low, unsigned* high) {
  *low = detail::written.low;
  *high = detail::written.high;
  // Low above high marks the empty range; a first write at offset 5 then makes both 5. The count
  // is left alone, because display_generation() must not go back.
  detail::written.low = kPlaneBytes;
  detail::written.high = 0;
  return *low <= *high;
}

namespace {
struct Registers {
  bool graphics = false;
  int width = 0;
  int height = 0;
  int row_bytes = 0;
  std::uint16_t start = 0;
  int line_compare = 0x7fffffff;
  std::uint8_t dac[256][3] = {};
  std::uint32_t dac_rgb[256] = {};
  std::uint64_t changes = 0;
  std::uint64_t palette_changes = 0;
} regs;

// Keeps the ready-made pixel in step with the 6-bit entry, so it must follow each change of
// regs.dac. The top byte is full alpha.
void refresh_rgb(int i) {
  regs.dac_rgb[i] = 0xff000000u | (std::uint32_t{core::widen6(regs.dac[i][0])} << 16) |
                    (std::uint32_t{core::widen6(regs.dac[i][1])} << 8) | core::widen6(regs.dac[i][2]);
}


// All of memory was written at once.
void cleared() {
  std::memset(memory, 0, sizeof memory);
  // memset goes past write() and its record, so the whole plane is noted here.
  detail::written.note(0, kPlaneBytes - 1);
}
}  // namespace

void set_mode_x(int w, int h) {
  cleared();
  std::memset(regs.dac, 0, sizeof regs.dac);
  for (int i = 0; i < 256; ++i) refresh_rgb(i);
  ++regs.palette_changes;
  regs.graphics = true;
  regs.width = w;
  regs.height = h;
  // 320 pixels take 80 bytes in each plane.
  regs.row_bytes = w / kPlanes;
  regs.start = 0;
  regs.line_compare = 0x7fffffff;
  ++regs.changes;
}

// The size registers keep their values, so in_graphics_mode() alone tells the two modes apart.
void set_text_mode() {
  cleared();
  regs.graphics = false;
  ++regs.changes;
}

bool in_graphics_mode() { return regs.graphics; }
int width() { return regs.width; }
int height() { return regs.height; }
void set_row_bytes(int bytes) { regs.row_bytes = bytes; ++regs.changes; }
int row_bytes() { return regs.row_bytes; }
void set_start_address(std::uint16_t offset) { regs.start = offset; ++regs.changes; }
std::uint16_t start_address() { return regs.start; }
void set_line_compare(int row) { regs.line_compare = row; ++regs.changes; }
int line_compare() { return regs.line_compare; }

void set_dac(std::uint8_t i, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Compared before the entry is overwritten, and after masking: a red of 70 counts as 6. Setting
  // the same colour again leaves the palette generation alone, which spares the frame watcher a
  // full redraw.
  if (regs.dac[i][0] != (r & 63) || regs.dac[i][1] != (g & 63) || regs.dac[i][2] != (b & 63)) ++regs.palette_changes;
  regs.dac[i][0] = r & 63;
  regs.dac[i][1] = g & 63;
  regs.dac[i][2] = b & 63;
  refresh_rgb(i);
  ++regs.changes;
}

void get_dac(std::uint8_t i, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b) {
  *r = regs.dac[i][0];
  *g = regs.dac[i][1];
  *b = regs.dac[i][2];
}

void fill(std::uint16_t offset, unsigned plane_mask, std::uint8_t value, std::size_t count) {
  while (count > 0) {
    // Each pass stops at the end of the plane. Offset 65530 with count 10 writes 6 bytes up to
    // 65535, then wraps to 0 and writes the other 4.
    const std::size_t n = count < kPlaneBytes - std::size_t{offset} ? count : kPlaneBytes - std::size_t{offset};
    for (int p = 0; p < kPlanes; ++p)
      if (plane_mask & (1u << p)) std::memset(memory[p] + offset, value, n);
    detail::written.note(offset, static_cast<unsigned>(offset + n - 1));
    offset = static_cast<std::uint16_t>(offset + n);  // wraps inside the plane
    count -= n;
  }
}

// Both parts only grow, so a change in either one changes the sum.
std::uint64_t display_generation() { return regs.changes + detail::written.count; }
std::uint64_t palette_generation() { return regs.palette_changes; }

// The CRTC restarts its address counter at the line compare.
unsigned row_base(int row) {
  // With start 16000, 80 bytes a row and line compare 100, row 99 begins at 23920, row 100 at 0
  // and row 101 at 80.
  return row < regs.line_compare ? regs.start + static_cast<unsigned>(row * regs.row_bytes)
                                 : static_cast<unsigned>((row - regs.line_compare) * regs.row_bytes);
}

namespace {
// Maps each pixel's colour index with `map`, row by row.
template <typename Pixel, typename Map>
void scan(Pixel* out, Map map) {
  const int w = regs.width, h = regs.height, quads = w / kPlanes;
  for (int row = 0; row < h; ++row) {
    const unsigned base = row_base(row);
    Pixel* line = out + static_cast<long>(row) * w;
    const unsigned first = base % kPlaneBytes;
    // A row that ends exactly at the end of the plane, such as 65456 with 80 quads, still counts
    // as one piece.
    if (first + static_cast<unsigned>(quads) <= kPlaneBytes) {
      // The row lies in one piece of each plane.
      const std::uint8_t *p0 = memory[0] + first, *p1 = memory[1] + first, *p2 = memory[2] + first,
                         *p3 = memory[3] + first;
      for (int q = 0; q < quads; ++q) {
        line[4 * q + 0] = map(p0[q]);
        line[4 * q + 1] = map(p1[q]);
        line[4 * q + 2] = map(p2[q]);
        line[4 * q + 3] = map(p3[q]);
      }
      continue;
    }
    for (int q = 0; q < quads; ++q) {
      // The cast to 16 bits does the wrapping: 65536 becomes 0.
      const std::uint16_t a = static_cast<std::uint16_t>(base + static_cast<unsigned>(q));
      line[4 * q + 0] = map(memory[0][a]);
      line[4 * q + 1] = map(memory[1][a]);
      line[4 * q + 2] = map(memory[2][a]);
      line[4 * q + 3] = map(memory[3][a]);
    }
  }
}
}  // namespace

namespace {
// Whether every row lies in one piece of each plane (none wraps at the end
// of memory), as after every mode set the kit makes.
bool rows_in_one_piece() {
  const unsigned quads = static_cast<unsigned>(regs.width / kPlanes);
  for (int row = 0; row < regs.height; ++row)
    if (row_base(row) % kPlaneBytes + quads > kPlaneBytes) return false;
  return true;
}

// The colour indices of a row that lies in one piece from `first`: four
// pixels, one from each plane, at a time.
void row_indices(unsigned first, int quads, std::uint8_t* line) {
  const std::uint8_t *p0 = memory[0] + first, *p1 = memory[1] + first, *p2 = memory[2] + first,
                     *p3 = memory[3] + first;
  int q = 0;
#if defined(__SSE2__)
  // Sixteen of them at a time: the planes' bytes interleaved.
  for (; q + 16 <= quads; q += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p0 + q));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1 + q));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p2 + q));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p3 + q));
    // Pairing bytes gives a0 b0 a1 b1 and c0 d0 c1 d1; pairing those as 16-bit units gives a0 b0
    // c0 d0 a1 b1 c1 d1, the order on screen. Each pass stores 64 pixels.
    const __m128i ab_low = _mm_unpacklo_epi8(a, b), ab_high = _mm_unpackhi_epi8(a, b);
    const __m128i cd_low = _mm_unpacklo_epi8(c, d), cd_high = _mm_unpackhi_epi8(c, d);
    __m128i* to = reinterpret_cast<__m128i*>(line + 4 * q);
    _mm_storeu_si128(to + 0, _mm_unpacklo_epi16(ab_low, cd_low));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(ab_low, cd_low));
    _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(ab_high, cd_high));
    _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(ab_high, cd_high));
  }
#endif
  // Does what the wide loop left over, or the whole row without SSE2: 90 quads leave 10 after five
  // wide passes.
  for (; q < quads; ++q) {
    line[4 * q + 0] = p0[q];
    line[4 * q + 1] = p1[q];
    line[4 * q + 2] = p2[q];
    line[4 * q + 3] = p3[q];
  }
}
}  // namespace

void scan_out(std::uint8_t* indices) {
  // One wrapping row sends the whole frame through scan(), since row_indices() reads straight on
  // and would run past the plane.
  if (!rows_in_one_piece()) {
    scan(indices, [](std::uint8_t c) { return c; });
    return;
  }
  const int w = regs.width;
  for (int row = 0; row < regs.height; ++row)
    row_indices(row_base(row) % kPlaneBytes, w / kPlanes, indices + static_cast<long>(row) * w);
}

void scan_out_row(int row, std::uint8_t* indices) {
  const unsigned first = row_base(row) % kPlaneBytes;
  const int quads = regs.width / kPlanes;
  // Decided for this row alone, so a wrap elsewhere in the frame does not slow it.
  if (first + static_cast<unsigned>(quads) <= kPlaneBytes) {
    row_indices(first, quads, indices);
    return;
  }
  for (int q = 0; q < quads; ++q) {
    const std::uint16_t a = static_cast<std::uint16_t>(first + static_cast<unsigned>(q));
    for (int p = 0; p < kPlanes; ++p) indices[4 * q + p] = memory[p][a];
  }
}

void scan_out_rgb(std::uint32_t* pixels) {
  // The table already holds finished pixels, so each index costs one look-up.
  const std::uint32_t* lut = regs.dac_rgb;
  scan(pixels, [lut](std::uint8_t c) { return lut[c]; });
}

}  // namespace vga
