// What the automatic width cutter costs: F8 with the tallest box, scanning
// from the box's left side to the page's last column.
#include <benchmark/benchmark.h>

#include "LIBRARY/XLIB/xlib.h"
#include "bench/bench_support.h"
#include "editor/editor.h"
#include "glyphs/glyphs.h"
#include "platform/machine/keyboard.h"

namespace {

constexpr int kTallest = 65;  // RecWidth of the largest box

// Ink in every column from `first` to the page's last, over the box's rows.
void InkToLastColumn(int first) {
  for (int row = 0; row <= kTallest; ++row)
    for (int col = first; col < ScrnPhysicalPixelWidth; ++col)
      x_put_pix(col, row, VisiblePageOffs, 1 + (col + row) % 200);
}

// Arg 0: a run of 127 columns (the widest a record holds) ending at column
// 319, cut into a slot. Arg 1: ink across the whole page, a run too wide to
// cut: the scan goes from column 0 to 319 and the refusal is shown.
void BM_AutoCutScan(benchmark::State& state) {
  bench_support::SetUpScreen();
  InitGlyphTable();
  const bool whole_page = state.range(0) == 1;
  const int first = whole_page ? 0 : ScrnPhysicalPixelWidth - core::kMaxSpriteSize;
  InkToLastColumn(first);
  RecLength = 66;
  RecWidth = kTallest;
  x = static_cast<std::int16_t>(whole_page ? 0 : first - 1);
  y = 0;
  for (auto _ : state) {
    // The character typed at the prompt, and the key that ends the result
    // screen.
    if (!whole_page) machine::keyboard_push('A');
    machine::keyboard_push(' ');
    AutoWidthCutter();
  }
  state.SetLabel(whole_page ? "whole page, refused" : "127 columns to column 319, cut");
  machine::keyboard_clear();
  ReleaseGlyphTable();
  RecLength = 18;
  RecWidth = 17;
  x = y = 0;
}
BENCHMARK(BM_AutoCutScan)->Arg(0)->Arg(1);

}  // namespace
