// Headless sessions of the editor's test build with an allocation made to
// fail or a file changed under it, and the few things every clean end must
// show.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run.h"

namespace test_support {

// One headless session: the editor's test build in `dir` with
// dir/script.txt (which the caller writes), NAME=VALUE settings added to its
// environment.
struct Session {
  std::string dir;
  std::vector<std::string> env;
  // Another program and its arguments, when not empty (argv[0] a path).
  std::vector<std::string> argv = {};
  long max_memory_bytes = 0;  // as Launch's
};
// Runs every session, several at a time, each given `seconds` to end (past
// it: kHung); results in the order of the sessions. Every run gets
// GLYPHSTER_EXIT_REPORT=1, and its .stdout and .stderr are taken away.
std::vector<RunResult> RunSessions(const std::vector<Session>& sessions, int seconds = 60);
RunResult RunSession(const Session& session, int seconds = 60);

// The last line the exit report prints after the exit handler has run when
// nothing is held and the display is back in text mode.
constexpr const char* kCleanReport = "exit report: 0 heap blocks live, display in text mode\n";
// Whether stderr is exactly `lines` (each ending in a newline) and then the
// clean exit report.
bool EndedCleanly(const RunResult& r, const std::string& lines = "");

// How many allocations the editor's start-up makes (the 256 empty glyph
// records and the UI font image), measured once a process: the highest N
// for which GLYPHSTER_FAIL_ALLOC=N ends a session that only starts and
// quits. The allocation after them is the first a command makes.
int StartUpAllocations();

}  // namespace test_support
