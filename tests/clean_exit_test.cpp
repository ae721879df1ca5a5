// Every end of the program releases every block and leaves text mode: the
// exit report (printed after the exit handler has run) must say so.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/faults.h"
#include "tests/support/files.h"
#include "tests/support/run.h"

namespace {

using namespace test_support;

std::string LastLine(const std::string& err) {
  const std::size_t end = err.size() && err.back() == '\n' ? err.size() - 1 : err.size();
  const std::size_t start = err.rfind('\n', end == 0 ? 0 : end - 1);
  return err.substr(start == std::string::npos ? 0 : start + 1);
}

TEST(CleanExit, EveryEndReleasesEverythingAndLeavesTextMode) {
  struct Case {
    const char* what;
    const char* script;
    int status;
  } cases[] = {
      {"Esc", "mouse 20 20\nkey Right 3\nkey F6\nkey Esc\n", 0},
      {"a cut, then Esc", "key F7\ntype a\nkey Enter\nkey F7\ntype a\nkey Enter\nkey Esc\n", 0},
      {"the script running out in the loop", "key Right\n", 3},
      {"the script running out at a prompt", "key F7\n", 3},
  };
  for (const Case& c : cases) {
    const std::string dir = ScratchDir("cleanexit");
    const RunResult r = RunProgram(dir, c.script, {}, kTestbed, {"GLYPHSTER_EXIT_REPORT=1"});
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
    EXPECT_EQ(LastLine(r.err), kCleanReport) << c.what;
  }
}

TEST(CleanExit, MissingUiFontReleasesTheEmptyRecords) {
  const std::string dir = ScratchDir("cleanexit-nofont");
  std::filesystem::copy_file(kTestbed, dir + "/glyphster");
  std::filesystem::create_directories(dir + "/work");
  const RunResult r = RunProgram(dir + "/work", "key Esc\n", {}, dir + "/glyphster", {"GLYPHSTER_EXIT_REPORT=1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(LastLine(r.err), kCleanReport);
}

// Start-up makes 256 empty records and the UI font image; a cut makes one
// record. Failing any of them ends with one line, status 1, nothing held.
TEST(CleanExit, FailedAllocationAnywhereEndsCleanly) {
  const int start_up = StartUpAllocations();
  ASSERT_GT(start_up, 100);
  for (int n : {1, 2, 100, start_up - 1, start_up, start_up + 1}) {
    const std::string dir = ScratchDir("cleanexit-alloc");
    const RunResult r = RunProgram(dir, "key F7\ntype a\nkey Enter\nkey Esc\n", {}, kTestbed,
                                   {"GLYPHSTER_EXIT_REPORT=1", "GLYPHSTER_FAIL_ALLOC=" + std::to_string(n)});
    EXPECT_EQ(r.status, 1) << "allocation " << n << "\n" << r.err;
    EXPECT_NE(r.err.find("glyphster: out of memory"), std::string::npos) << "allocation " << n << "\n" << r.err;
    EXPECT_EQ(LastLine(r.err), kCleanReport) << "allocation " << n;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  }
}

}  // namespace
