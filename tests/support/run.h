// Running programs from the tests: the program headless, glyphster-fnt,
// outside programs and shell lines, one at a time or many at once, each with
// its own folder, environment settings and limits.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// The programs' test build (tests/testbed/), whose hooks the environment
// steers: GLYPHSTER_FAIL_ALLOC, GLYPHSTER_CHANGE_ON_OPEN and _TO,
// GLYPHSTER_EXIT_REPORT. The installed programs have none of them.
inline constexpr const char* kTestbed = GLYPHSTER_TESTBED_BINARY;
inline constexpr const char* kFntTestbed = GLYPHSTER_FNT_TESTBED_BINARY;

struct RunResult {
  int status = -1;  // exit status; -1 when killed by a signal; kHung past its deadline
  std::string err;  // standard error
  std::string out;  // standard output
};
// The status of a run killed because it outlived its deadline.
constexpr int kHung = -2;

// How a program is started.
struct Launch {
  std::string dir;                // its working folder
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::vector<std::string> env;   // NAME=VALUE set in its environment; a NAME alone is taken out of it
  long max_file_bytes = -1;       // when >= 0, a file-size limit (SIGXFSZ ignored, so a write past it fails)
  // When positive, a limit on its address space; builds with the sanitizers
  // run without it (their shadow memory alone is larger).
  long max_memory_bytes = 0;
  // Empty: standard input from /dev/null, output and error into dir/.stdout
  // and dir/.stderr. Otherwise the name of a pseudo-terminal's slave, which
  // becomes the program's controlling terminal and all three.
  std::string terminal;
  bool keep_output_files = true;  // false: dir/.stdout and .stderr are removed once read
};

// Starts the program and returns its process id (-1 when fork fails).
pid_t Start(const Launch& launch);
// Runs every launch, several at a time, each given `seconds` to end (0: no
// deadline); results in the order of the launches.
std::vector<RunResult> RunAll(const std::vector<Launch>& launches, int seconds = 0);

// Runs argv[0] with its arguments in `dir`.
RunResult RunArgv(const std::string& dir, std::vector<std::string> argv, const std::vector<std::string>& env = {},
                  long max_file_bytes = -1);
// Runs the editor program (or `program`) in `dir`; the script text, when
// given or when there are no other arguments, is written to dir/script.txt
// and passed with --headless --script.
RunResult RunProgram(const std::string& dir, const std::string& script, const std::vector<std::string>& extra = {},
                     const std::string& program = "", const std::vector<std::string>& env = {});
// Runs glyphster-fnt in `dir`, with files limited to `max_file_bytes` (a
// full disk) when it is not negative.
RunResult RunFnt(const std::string& dir, const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                 long max_file_bytes = -1);
// Runs an outside program by absolute path in `dir`.
RunResult RunTool(const std::string& dir, const std::string& program, const std::vector<std::string>& args);
// Runs `command_line` with /bin/sh -c in `dir`; GLYPHSTER is set to the
// editor program's path, GLYPHSTER_TESTBED to its test build's.
RunResult RunShell(const std::string& dir, const std::string& command_line, const std::vector<std::string>& env = {});

// Runs the editor headless in `dir`: the mouse parks the box in the far
// corner, F2 imports `typed`, and the screen is shot to shot_name. `after`
// goes after the shot. With `hooks` (NAME=VALUE settings), the test build
// runs.
RunResult Import(const std::string& dir, const std::string& typed, const std::string& shot_name,
                 const std::string& after = "key Esc\n", const std::vector<std::string>& hooks = {});

}  // namespace test_support
