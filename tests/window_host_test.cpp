// The window host from outside: without a display the program says so in
// one line; with one, ending the session (as the window's close button
// does) releases everything, leaves text mode and a recording that replays
// headless.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/faults.h"
#include "tests/support/files.h"
#include "tests/support/run.h"

namespace {

using namespace test_support;

// The program run with no display to be had.
RunResult RunWithoutDisplay(const std::string& dir) {
  return RunProgram(dir, "", {"--scale", "2"}, "", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
}

bool BuiltWithoutWindow(const RunResult& r) { return r.err.find("built without a window") != std::string::npos; }

TEST(WindowHost, WithoutADisplaySaysSoInOneLineAndPointsToHeadless) {
  const RunResult r = RunWithoutDisplay(ScratchDir("window_no_display"));
  if (BuiltWithoutWindow(r)) GTEST_SKIP() << "built without the window host";
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.rfind("glyphster: cannot open a window", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST(WindowHost, SessionEndedFromOutsideIsRecordedAndReplays) {
  const std::string dir = ScratchDir("window_recorded");
  if (BuiltWithoutWindow(RunWithoutDisplay(dir))) GTEST_SKIP() << "built without the window host";
  const std::string recording = dir + "/session.txt";
  // SDL's invisible window; it takes SIGTERM as the window being closed.
  Launch window;
  window.dir = dir;
  window.argv = {kTestbed, "--record", "session.txt"};
  window.env = {"SDL_VIDEODRIVER=dummy", "GLYPHSTER_EXIT_REPORT=1"};
  const pid_t pid = Start(window);
  ASSERT_GT(pid, 0);
  // The recording starts once the window is up.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(recording) || std::filesystem::file_size(recording) == 0) {
    if (std::chrono::steady_clock::now() > give_up || waitpid(pid, nullptr, WNOHANG) == pid) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The exit report comes after the exit handler: nothing held, text mode.
  EXPECT_EQ(ReadFile(dir + "/.stderr"), kCleanReport);

  const std::string text = ReadFile(recording);
  EXPECT_NE(text.find("# the window was closed\n"), std::string::npos) << text;
  ASSERT_GE(text.size(), 8u);
  EXPECT_EQ(text.substr(text.size() - 8), "key Esc\n") << text;
  const RunResult replay = RunProgram(dir, text);
  EXPECT_EQ(replay.status, 0) << replay.err;
}

}  // namespace
