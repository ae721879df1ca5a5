// Every end of the program leaves the terminal it was started from as it
// was: the same settings, and nothing written to it but the program's lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/faults.h"
#include "tests/support/files.h"
#include "tests/support/pcx.h"
#include "tests/support/run.h"

namespace {

using namespace test_support;

struct TerminalRun {
  int status = -1;
  std::string seen;  // what the terminal received
  termios before{}, after{};
};

// Runs the program headless in dir with a new pseudo-terminal as its
// controlling terminal and its standard input, output and error.
TerminalRun RunOnTerminal(const std::string& dir, const std::string& program, const std::vector<std::string>& env) {
  TerminalRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
  const std::string slave_name = ptsname(master);
  const int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
  tcgetattr(slave, &run.before);
  Launch on_terminal;
  on_terminal.dir = dir;
  on_terminal.argv = {program, "--headless", "--script", "script.txt"};
  on_terminal.env = env;
  on_terminal.terminal = slave_name;
  const pid_t pid = Start(on_terminal);
  // Read as it comes, so that a full terminal buffer never holds it up.
  int st = 0;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) run.seen.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (waitpid(pid, &st, WNOHANG) == pid) break;
  }
  // What is left once the program has gone.
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    run.seen.append(buf, static_cast<std::size_t>(n));
  }
  tcgetattr(slave, &run.after);
  close(slave);
  close(master);
  run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return run;
}

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

TEST(Terminal, EveryEndLeavesItAsItWas) {
  std::string report = kCleanReport;
  report.insert(report.size() - 1, "\r");  // the terminal's line end
  const int start_up = StartUpAllocations();
  struct Case {
    const char* what;
    const char* script;
    std::vector<std::string> env;
    bool without_font;
    int status;
    std::string lines;  // as the terminal shows them
  } cases[] = {
      {"Esc", "key F7\ntype a\nkey Enter\nkey Esc\n", {}, false, 0, ""},
      {"the script running out", "key F1\n", {}, false, 3, "glyphster: script ended while waiting for a key\r\n"},
      {"the UI font missing", "key Esc\n", {}, true, 1, ""},
      {"memory running out at start-up", "key Esc\n", {"GLYPHSTER_FAIL_ALLOC=1"}, false, 1,
       "glyphster: out of memory (glyph table)\r\n"},
      {"memory running out in an import", "key F2\ntype pic\nkey Enter\nkey Esc\n", {"GLYPHSTER_FAIL_ALLOC=" + std::to_string(start_up + 2)},
       false, 1, "glyphster: out of memory (picture)\r\n"},
  };
  for (const Case& c : cases) {
    const std::string dir = ScratchDir("terminal");
    std::string program = kTestbed;
    std::string work = dir;
    if (c.without_font) {
      // Copied away from the font beside it, started in an empty folder.
      program = dir + "/glyphster";
      std::filesystem::copy_file(kTestbed, program);
      work = dir + "/work";
      std::filesystem::create_directories(work);
    }
    WriteFile(work + "/script.txt", c.script);
    WriteFile(work + "/pic.pcx", EncodePcx(Pattern(30, 20, 1)));
    std::vector<std::string> env = c.env;
    env.push_back("GLYPHSTER_EXIT_REPORT=1");
    const TerminalRun r = RunOnTerminal(work, program, env);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.seen;
    EXPECT_TRUE(SameSettings(r.before, r.after)) << c.what;
    if (c.without_font) {
      // One line saying where it looked, then the report.
      EXPECT_EQ(r.seen.rfind("glyphster: cannot find the UI font smalthin.fnt", 0), 0u) << c.what << "\n" << r.seen;
      EXPECT_EQ(r.seen.find("\r\n") + 2 + report.size(), r.seen.size()) << c.what << "\n" << r.seen;
      EXPECT_EQ(r.seen.substr(r.seen.size() - std::min(r.seen.size(), report.size())), report) << c.what;
    } else {
      EXPECT_EQ(r.seen, c.lines + report) << c.what;
    }
  }
}

}  // namespace
