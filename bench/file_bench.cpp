// What the files cost: decoding a full-page PCX and PNG picture, and a font file of
// 256 records of 64 x 64 built, parsed, saved and loaded.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GAMEDEV/gamedev.h"
#include "bench/bench_support.h"
#include "core/picture.h"
#include "editor/editor.h"
#include "files/files.h"
#include "glyphs/glyphs.h"
#include "core/heap.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<unsigned char> ReadBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_DecodePcx(benchmark::State& state) {
  // Read before the loop, so the disk is not part of the time.
  const std::vector<unsigned char> file = ReadBytes(GLYPHSTER_BENCH_PAGE);
  for (auto _ : state) {
    core::Picture picture;
    // The result tests true on a refusal, so this branch is the failure.
    if (core::DecodePicture(file.data(), file.size(), core::PictureFormat::kPcx, {}, &picture)) {
      state.SkipWithError("the page does not decode");
      break;
    }
    benchmark::DoNotOptimize(picture.pixels.data());
  }
  // Counts decoded pixels at one byte each, 76,800 a pass, not the size of the file.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 320 * 240);
  state.SetLabel("320 x 240");
}
BENCHMARK(BM_DecodePcx);

// The same page as an RGBA PNG on transparency, its colours numbered.
void BM_DecodePng(benchmark::State& state) {
  const std::vector<unsigned char> file = ReadBytes(GLYPHSTER_BENCH_PAGE_PNG);
  const core::PictureLimits page{320, 240, 320 * 240};
  for (auto _ : state) {
    core::Picture pic;
    if (core::DecodePicture(file.data(), file.size(), core::PictureFormat::kPng, page, &pic)) {
      state.SkipWithError("the page does not decode");
      break;
    }
    benchmark::DoNotOptimize(pic.pixels.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 320 * 240);
  state.SetLabel("320 x 240 RGBA");
}
BENCHMARK(BM_DecodePng);

// Every slot a record of 64 x 64 of varied pixels, and a varied palette.
constexpr int kSide = 64;
// Overwrites the table's pointers without releasing them, so the table must own no records on
// entry. FreeTable or ReleaseGlyphTable gives the new ones back.
void FillTable(core::Sprite** table, unsigned char* pal) {
  for (int slot = 0; slot < 256; ++slot) {
    // Two size bytes and 64 * 64 = 4096 pixels make 4098 bytes.
    core::Sprite* s = static_cast<core::Sprite*>(core::heap_alloc(2 + kSide * kSide));
    s[0] = s[1] = kSide;
    // Values stay within 0 to 250; slot 1, pixel 20 gives (7 + 260) % 251 = 16.
    for (int i = 0; i < kSide * kSide; ++i) s[2 + i] = static_cast<core::Sprite>((slot * 7 + i * 13) % 251);
    table[slot] = s;
  }
  // The remainder keeps each component within the palette's range of 0 to 63.
  for (int i = 0; i < 768; ++i) pal[i] = static_cast<unsigned char>(i % 64);
}
void FreeTable(core::Sprite** table) {
  for (int slot = 0; slot < 256; ++slot) {
    core::heap_free(table[slot]);
    // Cleared so that no slot keeps a pointer to a released record.
    table[slot] = nullptr;
  }
}

void BM_BuildFontFile(benchmark::State& state) {
  core::Sprite* table[256];
  unsigned char pal[768];
  FillTable(table, pal);
  // The built file is a temporary, so its release is timed along with the building.
  for (auto _ : state) benchmark::DoNotOptimize(core::BuildFontFile(pal, table));
  state.SetLabel("256 records of 64 x 64");
  FreeTable(table);
}
BENCHMARK(BM_BuildFontFile);

void BM_ParseFontFile(benchmark::State& state) {
  core::Sprite* table[256];
  unsigned char pal[768];
  FillTable(table, pal);
  const std::vector<unsigned char> bytes = core::BuildFontFile(pal, table);
  // The records were needed only to build the bytes. The table must be empty before the loop,
  // where each parse fills it anew.
  FreeTable(table);
  for (auto _ : state) {
    const char* why = nullptr;
    if (!core::ParseFontFile(bytes.data(), bytes.size(), pal, table, &why)) {
      state.SkipWithError(why);
      break;
    }
    // Inside the timed loop because the next pass overwrites the pointers; without it each pass
    // would lose 256 records.
    FreeTable(table);
  }
  state.SetLabel("256 records of 64 x 64");
}
BENCHMARK(BM_ParseFontFile);

// The whole F4 and F3 work without the dialogues: the glyph table to a file
// in a scratch folder (written beside it and renamed into place, flushed to
// disk), and back.
std::string ScratchFile() {
  // mkdtemp writes the folder's name over the six X characters, so this must be a writable array,
  // not a pointer to a literal.
  char dir[] = "/tmp/glyphster-bench-XXXXXX";
  if (!mkdtemp(dir)) return "";
  return std::string(dir) + "/bench.fnt";
}

void BM_SaveFontFile(benchmark::State& state) {
  bench_support::SetUpScreen();
  // Fills the editor's own table and palette, since SaveFontFile is given nothing but a path.
  FillTable(Fonts, Pal);
  const std::string path = ScratchFile();
  for (auto _ : state)
    if (!SaveFontFile(path.c_str())) {
      state.SkipWithError("not saved");
      break;
    }
  state.SetLabel("256 records of 64 x 64, to disk");
  ReleaseGlyphTable();
  std::remove(path.c_str());
  // rmdir removes only an empty folder, so the file has to go first.
  rmdir(path.substr(0, path.rfind('/')).c_str());
}
BENCHMARK(BM_SaveFontFile)->Unit(benchmark::kMicrosecond);

void BM_LoadFontFile(benchmark::State& state) {
  bench_support::SetUpScreen();
  FillTable(Fonts, Pal);
  const std::string path = ScratchFile();
  // One save outside the loop provides the file that each pass loads.
  SaveFontFile(path.c_str());
  // LoadFontFile returns null on success and otherwise the reason, which becomes the benchmark's
  // error text.
  for (auto _ : state)
    if (const char* why = LoadFontFile(path.c_str())) {
      state.SkipWithError(why);
      break;
    }
  state.SetLabel("256 records of 64 x 64, from disk");
  ReleaseGlyphTable();
  std::remove(path.c_str());
  rmdir(path.substr(0, path.rfind('/')).c_str());
}
BENCHMARK(BM_LoadFontFile)->Unit(benchmark::kMicrosecond);

}  // namespace
