// What one frame costs: the scan-out, a pass of the main loop, a line of text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "LIBRARY/XLIB/XPRINTF.h"
#include "bench/bench_support.h"
#include "editor/editor.h"
#include "platform/machine/frame_watcher.h"
#include "platform/machine/vga.h"

namespace {

void BM_ScanOutRgb(benchmark::State& state) {
  bench_support::SetUpScreen();
  for (int i = 0; i < 320 * 240; ++i) x_put_pix(i % 320, i / 320, VisiblePageOffs, i & 0xFF);
  std::vector<std::uint32_t> rgb(320 * 240);
  for (auto _ : state) {
    vga::scan_out_rgb(rgb.data());
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_ScanOutRgb);

void BM_ScanOutIndices(benchmark::State& state) {
  bench_support::SetUpScreen();
  std::vector<std::uint8_t> px(320 * 240);
  for (auto _ : state) {
    vga::scan_out(px.data());
    benchmark::DoNotOptimize(px.data());
  }
}
BENCHMARK(BM_ScanOutIndices);

// One pass with no key: take the mouse, draw the largest box, retrace, erase.
void BM_LoopPassLargestBox(benchmark::State& state) {
  bench_support::SetUpScreen();
  RecLength = 66;
  RecWidth = 65;
  RecType = static_cast<std::int16_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(MainLoopPass());
  state.SetLabel(RecType ? "solid" : "dotted");
  RecLength = 18;
  RecWidth = 17;
  RecType = 0;
}
BENCHMARK(BM_LoopPassLargestBox)->Arg(0)->Arg(1);

// What the window looks at each frame while idle: the box drawn and
// erased again since the last look, so that no row changed.
void BM_FrameWatcherIdle(benchmark::State& state) {
  bench_support::SetUpScreen();
  vga::FrameWatcher watcher;
  std::vector<std::uint8_t> changed;
  watcher.look(&changed);
  for (auto _ : state) {
    x_put_pix(10, 10, VisiblePageOffs, x_get_pix(10, 10, VisiblePageOffs));
    benchmark::DoNotOptimize(watcher.look(&changed));
  }
}
BENCHMARK(BM_FrameWatcherIdle);

void BM_PrintLine(benchmark::State& state) {
  bench_support::SetUpScreen();
  for (auto _ : state)
    x_bgprintf(5, 23, SplitScrnOffs, 255, 0, "PCX file %s loaded                  ", "alphabet.pcx");
}
BENCHMARK(BM_PrintLine);

}  // namespace

BENCHMARK_MAIN();
