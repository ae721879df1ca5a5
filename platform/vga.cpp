/*
 * Models a planar 256-colour display and reads it out as a flat picture. The setters write one
 * shared register block and count each change; both scan-outs walk it through scan and differ only
 * in how a colour index becomes a pixel. Until a mode is set the size is zero, and a scan writes
 * nothing.
 */
#include "platform/vga.h"

#include <cstring>

namespace vga {

std::uint64_t memory_writes = 0;

namespace {
struct Registers {
  bool graphics = false;
  int width = 0;
  int height = 0;
  int row_bytes = 0;
  std::uint16_t start = 0;
  // Higher than any row on the screen, so there is no split by default.
  int line_compare = 0x7fffffff;
  std::uint8_t dac[256][3] = {};
  std::uint32_t dac_rgb[256] = {};
  std::uint64_t changes = 0;
} regs;

// Must follow each write to dac[i], or scan_out_rgb goes on showing the old colour.
void refresh_rgb(int i) {
  regs.dac_rgb[i] = 0xff000000u | (std::uint32_t{widen6(regs.dac[i][0])} << 16) |
                    (std::uint32_t{widen6(regs.dac[i][1])} << 8) | widen6(regs.dac[i][2]);
}
}  // namespace

void set_mode_x(int w, int h) {
  std::memset(memory, 0, sizeof memory);
  std::memset(regs.dac, 0, sizeof regs.dac);
  for (int i = 0; i < 256; ++i) refresh_rgb(i);
  regs.graphics = true;
  regs.width = w;
  regs.height = h;
  regs.row_bytes = w / kPlanes;
  regs.start = 0;
  regs.line_compare = 0x7fffffff;
  ++regs.changes;
}

void set_text_mode() {
  std::memset(memory, 0, sizeof memory);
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

// A setter counts even when it stores the same value, so a new number means the picture may have
// changed.
std::uint64_t display_generation() { return regs.changes + memory_writes; }

namespace {
// Calls put(row_pointer_index, colour) for each pixel, row by row.
template <typename Pixel, typename Map>
void scan(Pixel* out, Map map) {
  // A width of 322 gives 80 groups of four, and the last two pixels of each line are not written.
  const int w = regs.width, h = regs.height, quads = w / kPlanes;
  // With start 16000, 80 bytes a row and a line compare of 200, row 199 begins at 16000 + 15920 =
  // 31920 and row 200 at 0.
  for (int row = 0; row < h; ++row) {
    // Rows before the line compare come from the start address, the rest
    // from offset 0, as the CRTC restarts its address counter there.
    const unsigned base = row < regs.line_compare
                              ? regs.start + static_cast<unsigned>(row * regs.row_bytes)
                              : static_cast<unsigned>((row - regs.line_compare) * regs.row_bytes);
    Pixel* line = out + static_cast<long>(row) * w;
    for (int q = 0; q < quads; ++q) {
      // One address serves four pixels, one from each plane. The cast wraps it at 64 K: 65530 + 10
      // becomes 4.
      const std::uint16_t a = static_cast<std::uint16_t>(base + static_cast<unsigned>(q));
      line[4 * q + 0] = map(memory[0][a]);
      line[4 * q + 1] = map(memory[1][a]);
      line[4 * q + 2] = map(memory[2][a]);
      line[4 * q + 3] = map(memory[3][a]);
    }
  }
}
}  // namespace

void scan_out(std::uint8_t* indices) {
  scan(indices, [](std::uint8_t c) { return c; });
}

void scan_out_rgb(std::uint32_t* pixels) {
  const std::uint32_t* lut = regs.dac_rgb;
  scan(pixels, [lut](std::uint8_t c) { return lut[c]; });
}

}  // namespace vga
