// The safe save's new file while it waits for its rename: a signal that ends
// the program, or an end through exit, removes it, and the program ends as
// it would have; a signal the program ignores stays ignored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "core/safe_save.h"
#include "tests/support/files.h"

namespace {

using test_support::ReadFile;
using test_support::ScratchDir;
using test_support::WriteFile;

// Runs `body` in a child; its end: the signal that ended it (negative) or
// its exit status.
int InChild(const std::function<void()>& body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit no_core{0, 0};  // SIGQUIT would leave a core file
    setrlimit(RLIMIT_CORE, &no_core);
    body();
    _exit(0);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFSIGNALED(st) ? -WTERMSIG(st) : WEXITSTATUS(st);
}

TEST(SafeSave, AWaitingNewFileIsRemovedWhenTheProgramEnds) {
  const struct {
    const char* what;
    std::function<void(core::PendingFile*)> end;  // after the new file is written aside
    bool ignore_hangup;
    int ending;
    const char* content;
  } cases[] = {
      {"SIGINT", [](core::PendingFile*) { raise(SIGINT); }, false, -SIGINT, "old"},
      {"SIGTERM", [](core::PendingFile*) { raise(SIGTERM); }, false, -SIGTERM, "old"},
      {"SIGHUP", [](core::PendingFile*) { raise(SIGHUP); }, false, -SIGHUP, "old"},
      {"SIGQUIT", [](core::PendingFile*) { raise(SIGQUIT); }, false, -SIGQUIT, "old"},
      {"exit", [](core::PendingFile*) { std::exit(1); }, false, 1, "old"},
      {"SIGHUP while ignored, then the rename",
       [](core::PendingFile* p) {
         raise(SIGHUP);
         if (!core::put_in_place(p, nullptr)) _exit(3);
       },
       true, 0, "new"},
      {"SIGTERM after the rename",
       [](core::PendingFile* p) {
         if (!core::put_in_place(p, nullptr)) _exit(3);
         raise(SIGTERM);
       },
       false, -SIGTERM, "new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = ScratchDir("safe_save_signals");
    WriteFile(dir + "/f.fnt", "old");
    const int ending = InChild([&] {
      if (c.ignore_hangup) signal(SIGHUP, SIG_IGN);
      core::PendingFile pending;
      if (!core::write_aside((dir + "/f.fnt").c_str(), "new", 3, &pending, nullptr)) _exit(2);
      if (test_support::Listing(dir).size() != 2) _exit(4);  // the new file is there, beside the old
      c.end(&pending);
    });
    EXPECT_EQ(ending, c.ending);
    EXPECT_EQ(test_support::Listing(dir), std::set<std::string>{"f.fnt"});
    EXPECT_EQ(ReadFile(dir + "/f.fnt"), c.content);
  }
}

TEST(SafeSave, TheNewFilesNameIsShortWhateverTheTargets) {
  const std::string dir = ScratchDir("safe_save_short_name");
  const std::string name = dir + "/" + std::string(255, 'x');
  core::PendingFile pending;
  std::string why;
  ASSERT_TRUE(core::write_aside(name.c_str(), "new", 3, &pending, &why)) << why;
  EXPECT_LT(pending.temp.size() - dir.size(), 40u) << pending.temp;
  ASSERT_TRUE(core::put_in_place(&pending, &why)) << why;
  EXPECT_EQ(ReadFile(name), "new");
}

}  // namespace
