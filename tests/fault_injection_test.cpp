// Memory running out at every allocation of a session: start-up, a cut, a
// save, a picture import, a font load and another cut. Each failure ends
// the program with one line and status 1, everything released, the display
// in text mode and no file half written.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/support/faults.h"
#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/pcx.h"
#include "tests/support/run.h"

namespace {

using namespace test_support;

constexpr const char* kSession =
    "mouse 40 40\n"
    "key F7\ntype a\nkey Enter\n"
    "key F4\ntype y\ntype keep\nkey Enter\n"
    "key F2\ntype pic\nkey Enter\n"
    "key F3\ntype set\nkey Enter\n"
    "key F7\ntype b\nkey Enter\n"
    "key F4\ntype y\ntype out\nkey Enter\n"
    "key Esc\n";

// What ran out, from "glyphster: out of memory (WHAT)".
std::string WhatRanOut(const std::string& err) {
  const std::string head = "glyphster: out of memory (";
  if (err.rfind(head, 0) != 0) return "";
  const std::size_t close = err.find(")\n");
  return close == std::string::npos ? "" : err.substr(head.size(), close - head.size());
}

TEST(AllocationFaults, EveryAllocationOfASessionEndsCleanly) {
  const std::string picture = EncodePcx(Pattern(60, 40, 7));
  const std::string font = SessionFont().FileBytes();

  // The whole session first, with nothing failing.
  const std::string full = ScratchDir("alloc_faults_full");
  WriteFile(full + "/pic.pcx", picture);
  WriteFile(full + "/set.fnt", font);
  WriteFile(full + "/script.txt", kSession);
  const RunResult whole = RunSession({full, {}});
  ASSERT_EQ(whole.status, 0) << whole.err;
  ASSERT_TRUE(EndedCleanly(whole)) << whole.err;
  const std::string keep = ReadFile(full + "/keep.fnt");

  // Then the Nth allocation failing, for N = 1, 2, ... until the session
  // makes fewer than N.
  std::map<std::string, int> failed;  // what ran out, how often
  constexpr int kBatch = 64, kMost = 4096;
  int n = 1;
  bool done = false;
  while (!done && n < kMost) {
    std::vector<Session> jobs;
    for (int i = 0; i < kBatch; ++i) {
      const std::string dir = ScratchDir("alloc_faults/" + std::to_string(i));
      WriteFile(dir + "/pic.pcx", picture);
      WriteFile(dir + "/set.fnt", font);
      WriteFile(dir + "/script.txt", kSession);
      jobs.push_back({dir, {"GLYPHSTER_FAIL_ALLOC=" + std::to_string(n + i)}});
    }
    const std::vector<RunResult> results = RunSessions(jobs);
    for (int i = 0; i < kBatch && !done; ++i) {
      const RunResult& r = results[static_cast<std::size_t>(i)];
      const std::string at = "allocation " + std::to_string(n + i) + ": ";
      if (r.status == 0) {
        // Past the session's last allocation: it ran as a whole.
        EXPECT_TRUE(EndedCleanly(r)) << at << r.err;
        EXPECT_TRUE(ReadFile(jobs[static_cast<std::size_t>(i)].dir + "/out.fnt") == ReadFile(full + "/out.fnt")) << at;
        n += i;
        done = true;
        break;
      }
      const std::string what = WhatRanOut(r.err);
      EXPECT_EQ(r.status, 1) << at << r.err;
      EXPECT_TRUE(!what.empty() && EndedCleanly(r, "glyphster: out of memory (" + what + ")\n")) << at << r.err;
      ++failed[what];
      // A save made before the failure is whole; nothing else was written.
      const std::set<std::string> files = Listing(jobs[static_cast<std::size_t>(i)].dir);
      std::set<std::string> want{"pic.pcx", "set.fnt", "script.txt"};
      if (files.count("keep.fnt")) {
        EXPECT_TRUE(ReadFile(jobs[static_cast<std::size_t>(i)].dir + "/keep.fnt") == keep) << at;
        want.insert("keep.fnt");
      }
      EXPECT_EQ(files, want) << at;
    }
    if (!done) n += kBatch;
  }
  ASSERT_TRUE(done) << "the session makes more than " << kMost << " allocations";
  // Start-up: a record for each of the 256 slots and the UI font image.
  EXPECT_EQ(failed["glyph table"], 256);
  EXPECT_EQ(failed["UI font"], 1);
  EXPECT_EQ(failed["glyph table"] + failed["UI font"], StartUpAllocations());
  // The two cuts, the import, the font load.
  EXPECT_EQ(failed["glyph record"], 2);
  EXPECT_GE(failed["picture"], 1);
  EXPECT_GE(failed["font file"], 256);  // a record for each slot
  std::string summary;
  for (const auto& [what, count] : failed) summary += " " + what + " " + std::to_string(count) + ",";
  RecordProperty("allocations", n - 1);
  std::printf("%d allocations, each failed once:%s\n", n - 1, summary.c_str());
}

}  // namespace
