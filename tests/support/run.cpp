/*
 * Starts programs in forked children and collects their exit status and output. The Run helpers
 * build an argument list and go through RunArgv to RunAll, which starts each Launch with Start and
 * polls until it ends or is killed. Exec does the child's side. Output travels through files in
 * the launch's folder, so launches running at the same time need folders of their own.
 */
#include "tests/support/run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "tests/support/files.h"

namespace test_support {

namespace {

// Runs in the child and does not return. A step that fails ends it with 127 through _exit, which
// skips the exit handlers and stream buffers copied from the test process.
[[noreturn]] void Exec(const Launch& l) {
  if (!l.terminal.empty()) {
    // A new session has no controlling terminal, so the terminal opened next can become it; the
    // order matters.
    setsid();
    const int tty = open(l.terminal.c_str(), O_RDWR);  // the controlling terminal now
    if (tty < 0) _exit(127);
    for (int fd = 0; fd < 3; ++fd) dup2(tty, fd);
  }
  if (chdir(l.dir.c_str()) != 0) _exit(127);
  for (const std::string& e : l.env) {
    // Splits at the first '=', so A=b=c sets A to b=c. Settings apply in order, and a later one
    // for the same name wins.
    const std::size_t eq = e.find('=');
    if (eq == std::string::npos)
      unsetenv(e.c_str());
    else
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
  }
  if (l.max_file_bytes >= 0) {
    // An ignored signal stays ignored across execv, so this reaches the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit lim{static_cast<rlim_t>(l.max_file_bytes), static_cast<rlim_t>(l.max_file_bytes)};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(127);
  }
#if !defined(__SANITIZE_ADDRESS__)
  if (l.max_memory_bytes > 0) {
    const rlimit lim{static_cast<rlim_t>(l.max_memory_bytes), static_cast<rlim_t>(l.max_memory_bytes)};
    if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(127);
  }
#endif
  // Comes after chdir, since the names are relative to the launch's folder.
  if (l.terminal.empty() && (!std::freopen(".stdout", "w", stdout) || !std::freopen(".stderr", "w", stderr) ||
                             !std::freopen("/dev/null", "r", stdin)))
    _exit(127);
  std::vector<char*> argv;
  for (const std::string& a : l.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

}  // namespace

pid_t Start(const Launch& launch) {
  // Anything still buffered would be copied into the child and could be written twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) Exec(launch);
  return pid;
}

std::vector<RunResult> RunAll(const std::vector<Launch>& launches, int seconds) {
  using Clock = std::chrono::steady_clock;
  // hardware_concurrency may return 0 when the number is unknown.
  const std::size_t most = std::max(2u, std::thread::hardware_concurrency());
  std::vector<RunResult> results(launches.size());
  struct Running {
    std::size_t launch;
    Clock::time_point deadline;
  };
  std::map<pid_t, Running> running;
  std::size_t next = 0;
  while (next < launches.size() || !running.empty()) {
    while (next < launches.size() && running.size() < most) {
      const pid_t pid = Start(launches[next]);
      // When fork fails, `next` stays put and the same launch is tried again after the next round
      // of polling.
      if (pid < 0) break;
      running[pid] = {next++, Clock::now() + std::chrono::seconds(seconds)};
    }
    bool any = false;
    for (auto it = running.begin(); it != running.end();) {
      int st = 0;
      // Blocks only for a single child without a deadline; otherwise it polls, so one slow program
      // does not hold up the others.
      const pid_t done = waitpid(it->first, &st, running.size() == 1 && seconds == 0 ? 0 : WNOHANG);
      // Needs waitpid to have found the child still running, so one that has already ended keeps
      // its own status even past the deadline.
      const bool late = done == 0 && seconds > 0 && Clock::now() > it->second.deadline;
      if (late) {
        kill(it->first, SIGKILL);
        // Waits for the killed child to be gone, so it leaves no zombie and its output files are
        // final.
        waitpid(it->first, &st, 0);
      }
      if (done == 0 && !late) {
        ++it;
        continue;
      }
      const Launch& l = launches[it->second.launch];
      RunResult& r = results[it->second.launch];
      r.status = late ? kHung : WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      if (l.terminal.empty()) {
        r.out = ReadFile(l.dir + "/.stdout");
        r.err = ReadFile(l.dir + "/.stderr");
        if (!l.keep_output_files) {
          std::filesystem::remove(l.dir + "/.stdout");
          std::filesystem::remove(l.dir + "/.stderr");
        }
      }
      it = running.erase(it);
      any = true;
    }
    if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return results;
}

RunResult RunArgv(const std::string& dir, std::vector<std::string> argv, const std::vector<std::string>& env,
                  long max_file_bytes) {
  Launch l;
  l.dir = dir;
  l.argv = std::move(argv);
  l.env = env;
  l.max_file_bytes = max_file_bytes;
  return RunAll({l}).front();
}

RunResult RunProgram(const std::string& dir, const std::string& script, const std::vector<std::string>& extra,
                     const std::string& program, const std::vector<std::string>& env) {
  std::vector<std::string> args{program.empty() ? std::string(GLYPHSTER_BINARY) : program};
  // With other arguments and an empty script, neither flag is passed, so --headless is then up to
  // the caller.
  if (!script.empty() || extra.empty()) {
    WriteFile(dir + "/script.txt", script);
    args.insert(args.end(), {"--headless", "--script", "script.txt"});
  }
  args.insert(args.end(), extra.begin(), extra.end());
  return RunArgv(dir, std::move(args), env);
}

RunResult RunFnt(const std::string& dir, const std::vector<std::string>& args, const std::vector<std::string>& env,
                 long max_file_bytes) {
  std::vector<std::string> argv{GLYPHSTER_FNT_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunArgv(dir, std::move(argv), env, max_file_bytes);
}

RunResult RunTool(const std::string& dir, const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunArgv(dir, std::move(argv));
}

RunResult RunShell(const std::string& dir, const std::string& command_line, const std::vector<std::string>& env) {
  std::vector<std::string> all{std::string("GLYPHSTER=") + GLYPHSTER_BINARY, std::string("GLYPHSTER_TESTBED=") + kTestbed};
  // The caller's settings come last and so can override the two above.
  all.insert(all.end(), env.begin(), env.end());
  return RunArgv(dir, {"/bin/sh", "-c", command_line}, all);
}

RunResult Import(const std::string& dir, const std::string& typed, const std::string& shot_name,
                 const std::string& after, const std::vector<std::string>& hooks) {
  // `typed` goes into the script as it is, so a line break in it would start a new script line.
  return RunProgram(dir, "mouse 4000 4000\nwait 1\nkey F2\ntype " + typed + "\nkey Enter\nwait 1\nshot " + shot_name +
                             "\n" + after,
                    {}, hooks.empty() ? "" : kTestbed, hooks);
}

}  // namespace test_support
