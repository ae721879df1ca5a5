// The emulated VGA adapter in its unchained 256-colour mode: four planes of
// video memory, the start address and line compare registers, the DAC, and
// the scan-out that turns memory into the picture on the monitor.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vga {

constexpr int kPlanes = 4;
constexpr int kPlaneBytes = 65536;

// Unchained 256-colour mode of width x height pixels; clears video memory
// and the DAC, start address 0, no split screen.
void set_mode_x(int width, int height);
// Back to the text console: video memory is cleared, nothing is scanned out.
void set_text_mode();
bool in_graphics_mode();

int width();
int height();
// Bytes per scan line in each plane (the CRTC offset register, doubled).
void set_row_bytes(int bytes);
int row_bytes();

void set_start_address(std::uint16_t offset);
std::uint16_t start_address();
// Screen rows from `row` down are scanned from offset 0 (the split screen).
// A row at or past the height turns the split off.
void set_line_compare(int row);
int line_compare();

// Memory access through the sequencer's map mask (write) and the graphics
// controller's read map select (read). Offsets wrap inside the 64 KiB plane.
inline std::uint8_t memory[kPlanes][kPlaneBytes];
namespace detail {
// What the writes since the frame watcher's last look touched: a count, so
// that display_generation() changes with memory, and the lowest and highest
// offset (low above high: none). The writes are inline for speed; the
// watcher alone reads this, through take_written().
struct Written {
  std::uint64_t count = 0;
  unsigned low = kPlaneBytes, high = 0;
  void note(unsigned from, unsigned to) {
    ++count;
    if (from < low) low = from;
    if (to > high) high = to;
  }
};
extern Written written;
}  // namespace detail
inline void write(std::uint16_t offset, unsigned plane_mask, std::uint8_t value) {
  for (int p = 0; p < kPlanes; ++p)
    if (plane_mask & (1u << p)) memory[p][offset] = value;
  detail::written.note(offset, offset);
}
// A write with a map mask of the one plane `plane`.
inline void write_plane(std::uint16_t offset, int plane, std::uint8_t value) {
  memory[plane & 3][offset] = value;
  detail::written.note(offset, offset);
}
// The lowest and highest offset written since the last call; false when
// nothing was. For the frame watcher.
bool take_written(unsigned* low, unsigned* high);
// `count` bytes from `offset` on written at once with the same mask and
// value, as a run of writes does.
void fill(std::uint16_t offset, unsigned plane_mask, std::uint8_t value, std::size_t count);
inline std::uint8_t read(std::uint16_t offset, int plane) { return memory[plane & 3][offset]; }

// DAC: 256 entries of 6-bit red, green, blue; only the low six bits count.
void set_dac(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b);
void get_dac(std::uint8_t index, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b);

// A counter that changes whenever anything that could change the picture
// changes: memory, DAC, start address, line compare, mode.
std::uint64_t display_generation();

// Bumped whenever a DAC entry takes a different colour, and by mode sets.
std::uint64_t palette_generation();

// The first video memory offset of a screen row (before wrapping inside
// the plane): rows before the line compare from the start address, the
// rest from offset 0.
unsigned row_base(int row);

// One frame as the monitor shows it, width() x height() colour indices.
void scan_out(std::uint8_t* indices);
// The same frame through the DAC, as 0xAARRGGBB pixels.
void scan_out_rgb(std::uint32_t* pixels);
// One screen row, width() colour indices.
void scan_out_row(int row, std::uint8_t* indices);

}  // namespace vga
