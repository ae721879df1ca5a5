/*
 * Runs batches of headless program sessions as child processes and gathers what each one left
 * behind. A job is forked into its own folder with its output sent to two hidden files there, then
 * polled until it ends or passes its deadline. Those files are read back into the result and
 * deleted, so a later listing of the folder shows just the run's own files. Their names are fixed,
 * so jobs running together need separate folders.
 */
#include "tests/fault_support.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "LIBRARY/XLIB/xtext.h"
#include "tests/command_support.h"

namespace fault_support {

using testing_support::RunResult;

namespace {

// Returns in the parent only, with the child's pid or a negative value when fork fails; the child
// leaves through exec or _exit. The output paths are built from job.dir but opened after chdir, so
// job.dir must be absolute.
pid_t Start(const Job& job) {
  const std::string out = job.dir + "/.stdout", err = job.dir + "/.stderr";
  // Text still buffered at the fork would be copied into the child and could be written twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(job.dir.c_str()) != 0) _exit(127);
  setenv("GLYPHSTER_EXIT_REPORT", "1", 1);
  for (const std::string& e : job.env) {
    // Splits at the first '=', so a value may contain more of them.
    const std::size_t eq = e.find('=');
    setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
  }
  if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr) ||
      !std::freopen("/dev/null", "r", stdin))
    _exit(127);
#if !defined(__SANITIZE_ADDRESS__)
  // The limit survives exec and so binds the program that is started.
  if (job.max_memory_bytes > 0) {
    const rlimit limit{static_cast<rlim_t>(job.max_memory_bytes), static_cast<rlim_t>(job.max_memory_bytes)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
  }
#endif
  if (!job.argv.empty()) {
    std::vector<char*> argv;
    for (const std::string& a : job.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  execl(testing_support::kTestbed, testing_support::kTestbed, "--headless", "--script", "script.txt", static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace

std::vector<RunResult> RunAll(const std::vector<Job>& jobs, int seconds) {
  using Clock = std::chrono::steady_clock;
  // hardware_concurrency may return 0 when the count is unknown; two runs then still overlap.
  const std::size_t most = std::max(2u, std::thread::hardware_concurrency());
  std::vector<RunResult> results(jobs.size());
  struct Running {
    std::size_t job;
    Clock::time_point deadline;
  };
  std::map<pid_t, Running> running;
  std::size_t next = 0;
  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && running.size() < most) {
      const pid_t pid = Start(jobs[next]);
      // next has not moved, so a job whose fork failed is tried again on a later round.
      if (pid < 0) break;
      running[pid] = {next++, Clock::now() + std::chrono::seconds(seconds)};
    }
    bool any = false;
    for (auto it = running.begin(); it != running.end();) {
      int st = 0;
      const pid_t done = waitpid(it->first, &st, WNOHANG);
      // A run already found ended keeps its own status, even if its deadline has passed.
      const bool late = done == 0 && Clock::now() > it->second.deadline;
      if (late) {
        kill(it->first, SIGKILL);
        // Waits for the killed child so that no zombie stays behind and its output files are final
        // before they are read.
        waitpid(it->first, &st, 0);
      }
      if (done == 0 && !late) {
        ++it;
        continue;
      }
      RunResult& r = results[it->second.job];
      // Death by a signal other than this kill gives -1, distinct from kHung and from exit codes.
      r.status = late ? kHung : WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      const std::string& dir = jobs[it->second.job].dir;
      r.out = testing_support::ReadFile(dir + "/.stdout");
      r.err = testing_support::ReadFile(dir + "/.stderr");
      std::filesystem::remove(dir + "/.stdout");
      std::filesystem::remove(dir + "/.stderr");
      it = running.erase(it);
      any = true;
    }
    // Sleeps only when no run ended in this pass; otherwise the free slot is refilled at once.
    if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return results;
}

RunResult RunOne(const Job& job, int seconds) { return RunAll({job}, seconds).front(); }

bool EndedCleanly(const RunResult& r, const std::string& lines) { return r.err == lines + kCleanReport; }

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Full rows are compared, so a stray pixel beside the text also fails; at width 320 and y 10 the
// band starts at pixel 3200.
bool ShotShows(const testing_support::Shot& shot, const std::string& text, int x, int y) {
  testing_support::SetUpScreen();
  const std::string want = testing_support::TextBand(text, x, y, 255, 0);
  std::string got;
  for (int r = y; r < y + CharHeight; ++r)
    got += shot.pixels.substr(static_cast<std::size_t>(r * shot.width), static_cast<std::size_t>(shot.width));
  return got == want;
}

}  // namespace fault_support
