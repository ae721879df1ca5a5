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

#include "tests/support.h"

namespace {

using namespace testing_support;

// Sets or clears environment variables for one test, and puts them back.
class Environment {
 public:
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? old : "", old != nullptr});
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
    }
  }

 private:
  struct Saved {
    std::string name, value;
    bool had;
  };
  std::vector<Saved> saved_;
};

// The program run with no display to be had.
RunResult RunWithoutDisplay(const std::string& dir) {
  Environment env;
  env.set("DISPLAY", nullptr);
  env.set("WAYLAND_DISPLAY", nullptr);
  env.set("SDL_VIDEODRIVER", nullptr);
  return RunProgram(dir, "", {"--scale", "2"});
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
  const pid_t pid = fork();
  if (pid == 0) {
    // SDL's invisible window; it takes SIGTERM as the window being closed.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("GLYPHSTER_EXIT_REPORT", "1", 1);
    if (chdir(dir.c_str()) != 0 || !std::freopen("stderr.txt", "w", stderr)) _exit(127);
    execl(kTestbed, kTestbed, "--record", "session.txt", static_cast<char*>(nullptr));
    _exit(127);
  }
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
  EXPECT_EQ(ReadFile(dir + "/stderr.txt"), "exit report: 0 heap blocks live, display in text mode\n");

  const std::string text = ReadFile(recording);
  EXPECT_NE(text.find("# the window was closed\n"), std::string::npos) << text;
  ASSERT_GE(text.size(), 8u);
  EXPECT_EQ(text.substr(text.size() - 8), "key Esc\n") << text;
  const RunResult replay = RunProgram(dir, text);
  EXPECT_EQ(replay.status, 0) << replay.err;
}

}  // namespace
