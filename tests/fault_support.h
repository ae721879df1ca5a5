// Helpers for the fault tests: many headless runs of the program at once,
// each with a deadline, and the few things every clean end must show.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tests/support.h"

namespace fault_support {

// One headless run: the program in `dir` with dir/script.txt (which the
// caller writes), NAME=VALUE settings added to its environment.
struct Job {
  std::string dir;
  std::vector<std::string> env;
  // Another program and its arguments, when not empty (argv[0] a path).
  std::vector<std::string> argv = {};
  // A limit on the run's address space, when positive; builds with the
  // sanitizers run without it (their shadow memory alone is larger).
  long max_memory_bytes = 0;
};
// A run that outlives its deadline is killed and reported with this status.
constexpr int kHung = -2;
// Runs every job, several at a time, each given `seconds` to end; results in
// the order of the jobs. Every run gets GLYPHSTER_EXIT_REPORT=1.
std::vector<testing_support::RunResult> RunAll(const std::vector<Job>& jobs, int seconds = 60);
testing_support::RunResult RunOne(const Job& job, int seconds = 60);

// The last line the exit report prints after the exit handler has run when
// nothing is held and the display is back in text mode.
constexpr const char* kCleanReport = "exit report: 0 heap blocks live, display in text mode\n";
// Whether stderr is exactly `lines` (each ending in a newline) and then the
// clean exit report.
bool EndedCleanly(const testing_support::RunResult& r, const std::string& lines = "");


// The names in a folder.
std::set<std::string> Entries(const std::string& dir);

// A text as the program draws it in colour 255 on colour 0 at (x, y) of the
// screen, compared with the same band of a shot (rows y to y + CharHeight,
// all columns).
bool ShotShows(const testing_support::Shot& shot, const std::string& text, int x, int y);

}  // namespace fault_support
