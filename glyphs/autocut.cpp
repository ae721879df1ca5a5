// The automatic width cutter: from the box's left side, the run of adjacent
// columns that hold ink, over the box's height, is cut as one glyph.
#include "LIBRARY/XLIB/GFX.h"
#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "editor/editor.h"
#include "glyphs/glyphs.h"

namespace {
// The colour the probe XORs a column with. The marker column stays XORed
// with it for the whole scan, so the scan sees it changed.
constexpr std::uint8_t kProbeColour = 15;
constexpr int kMessageColumn = 10;
constexpr int kMessageRows[] = {182, 190};

// A run that no record can hold is not cut; the result screen says why
// instead of showing a prompt, and any key returns to the picture.
void RefuseWideRun(const core::InkRun& run) {
  x_bgprintf(kMessageColumn, kMessageRows[0], HiddenPageOffs, 255, 0, "NOT CUT: the ink runs %d columns, %d to %d.",
             run.columns(), run.first, run.last);
  x_bgprintf(kMessageColumn, kMessageRows[1], HiddenPageOffs, 255, 0,
             "A glyph holds %d at most. Is the background colour 0?", core::kMaxSpriteSize);
  ShowResultScreen();
}
}  // namespace

void AutoWidthCutter() {
  // Probed rows: the box's top outline row and its inner rows.
  const std::int16_t top = y;
  const std::int16_t bottom = static_cast<std::int16_t>(y + RecWidth - 1);
  const std::int16_t marker = static_cast<std::int16_t>(x + 1);
  auto xor_column = [top, bottom](std::int16_t column) {
    return XOR_VLine(column, top, bottom, kProbeColour, VisiblePageOffs) != 0;
  };

  ClearResultScreen();
  // The first test marks the marker column; it stays marked until the scan
  // is over, and every path below removes the mark.
  if (!xor_column(marker)) {
    xor_column(marker);
    return;
  }
  const core::InkRun run = core::FindInkRun(x, ScrnPhysicalPixelWidth, [&xor_column](std::int16_t column) {
    const bool ink = xor_column(column);
    xor_column(column);  // the second call restores the column
    return ink;
  });
  xor_column(marker);

  // A marker column of the probe colour throughout, with no ink around it,
  // leaves no run: nothing is cut, as when the first test fails.
  if (!run.found) return;
  if (run.columns() > core::kMaxSpriteSize) {
    RefuseWideRun(run);
    return;
  }
  GrabSprite(run.first, static_cast<std::int16_t>(y + 1), run.last, bottom);
  ShowResultScreen();
}
