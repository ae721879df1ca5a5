// A PNG whose compressed stream goes on for gigabytes after its rows (a file
// of a few megabytes): every program that reads pictures takes it at once,
// as the same picture without the tail, instead of inflating the tail for
// minutes first.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/png.h"
#include "tests/support/run.h"
#include "tests/support/shot.h"

namespace {

using namespace test_support;

TEST(PngTail, GigabytesAfterTheRowsLoadAtOnceInEveryReader) {
  // 40 x 20, four squares of ink on black.
  std::vector<std::uint16_t> rgb;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      for (int v : {200, 40 + x / 10 * 50, 90}) {
        const bool ink = x % 10 > 0 && x % 10 < 9 && y > 0 && y < 9;
        rgb.push_back(static_cast<std::uint16_t>(ink ? v : 0));
      }
  const std::string plain = WritePng(Spec(40, 20, 2, 8, rgb));
  // 8 GiB of zeros after the rows: minutes of inflating.
  const std::string tailed = PngWithZerosAfterRows(plain, std::uint64_t{8} << 30);
  ASSERT_LT(tailed.size(), std::size_t{10} << 20);

  const std::string f2 = "mouse 4000 4000\nwait 1\nkey F2\ntype pic\nkey Enter\nwait 1\nshot s.png\nkey Esc\n";
  const std::string start = "mouse 4000 4000\nwait 1\nshot s.png\nkey Esc\n";
  const struct {
    const char* what;
    std::vector<std::string> argv;
    const char* script;  // the editor's, or null for glyphster-fnt
    const char* output;
  } cases[] = {
      {"F2", {GLYPHSTER_BINARY, "--headless", "--script", "script.txt"}, f2.c_str(), "s.png"},
      {"the start file", {GLYPHSTER_BINARY, "--headless", "--script", "script.txt", "pic.png"}, start.c_str(), "s.png"},
      {"cut", {GLYPHSTER_FNT_BINARY, "cut", "pic.png", "-o", "out.fnt", "0:20:abcd"}, nullptr, "out.fnt"},
      {"--palette",
       {GLYPHSTER_FNT_BINARY, "export", "set.fnt", "--format", "c", "-o", "out.h", "--palette", "pic.png"},
       nullptr,
       "out.h"},
  };
  // The same runs on the picture without the tail, then with it.
  std::vector<Launch> launches;
  for (const std::string* file : {&plain, &tailed})
    for (const auto& c : cases) {
      Launch l;
      l.dir = ScratchDir("png-tail-" + std::to_string(launches.size()));
      WriteFile(l.dir + "/pic.png", *file);
      if (c.script) WriteFile(l.dir + "/script.txt", c.script);
      l.argv = c.argv;
      launches.push_back(l);
    }
  const std::size_t n = std::size(cases);
  // --palette takes the colours of the set cut from the picture.
  const RunResult set = RunFnt(launches[0].dir, {"cut", "pic.png", "-o", "set.fnt", "0:20:abcd"});
  ASSERT_EQ(set.status, 0) << set.err;
  for (const Launch& l : launches) WriteFile(l.dir + "/set.fnt", ReadFile(launches[0].dir + "/set.fnt"));

  const std::vector<RunResult> results = RunAll(launches, 10);
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].what);
    const RunResult &without = results[i], &with = results[n + i];
    ASSERT_EQ(without.status, 0) << without.err;
    EXPECT_EQ(with.status, 0) << (with.status == kHung ? "still inflating after 10 s" : with.err);
    EXPECT_EQ(with.err, without.err);
    if (cases[i].script) {
      const Shot a = ReadShot(launches[i].dir + "/s.png"), b = ReadShot(launches[n + i].dir + "/s.png");
      EXPECT_TRUE(a.pixels == b.pixels && a.palette == b.palette);
    } else {
      EXPECT_TRUE(ReadFile(launches[i].dir + "/" + cases[i].output) ==
                  ReadFile(launches[n + i].dir + "/" + cases[i].output));
    }
  }
}

}  // namespace
