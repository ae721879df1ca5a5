// Helpers shared by the tests: a machine set up as the editor sets it up,
// and running the real program headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// The display as the editor's start-up leaves it (mode, split screen,
// two pages, colour 255 white), with no host and the UI font loaded from
// the build when `with_font`.
void SetUpScreen(bool with_font = true);

// The colour index at screen pixel (x, y) as the monitor shows it now.
std::uint8_t ScreenPixel(int x, int y);

// A fresh, empty scratch folder `name` of the running test's own.
std::string ScratchDir(const std::string& name);

// The programs' test build (tests/testbed/), whose hooks the environment
// steers: GLYPHSTER_FAIL_ALLOC, GLYPHSTER_CHANGE_ON_OPEN and _TO,
// GLYPHSTER_EXIT_REPORT. The installed programs have none of them.
inline constexpr const char* kTestbed = GLYPHSTER_TESTBED_BINARY;
inline constexpr const char* kFntTestbed = GLYPHSTER_FNT_TESTBED_BINARY;

struct RunResult {
  int status = -1;  // exit status, or -1 when killed by a signal
  std::string err;  // standard error
  std::string out;  // standard output
};
// Runs the program in `dir` with the given arguments; the script text, when
// given, is written to dir/script.txt and passed with --headless --script.
// `env` adds NAME=VALUE settings to the program's environment.
RunResult RunProgram(const std::string& dir, const std::string& script, const std::vector<std::string>& extra = {},
                     const std::string& program = "", const std::vector<std::string>& env = {});

struct Shot {
  int width = 0, height = 0;
  std::string pixels;   // colour indices, row by row
  std::string palette;  // 256 x RGB, 8 bits a component
  std::uint8_t at(int x, int y) const { return static_cast<std::uint8_t>(pixels[static_cast<std::size_t>(y * width + x)]); }
};
// Runs argv[0] with its arguments in `dir`, standard input from /dev/null,
// with NAME=VALUE settings added to its environment and, when
// max_file_bytes >= 0, that file-size limit (SIGXFSZ ignored, so a write past
// it fails instead of killing the program).
RunResult RunArgv(const std::string& dir, std::vector<std::string> argv, const std::vector<std::string>& env = {},
                  long max_file_bytes = -1);

Shot ReadShot(const std::string& path);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace testing_support
