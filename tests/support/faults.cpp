#include "tests/support/faults.h"

#include <unistd.h>

#include <stdexcept>

#include "tests/support/files.h"

namespace test_support {

std::vector<RunResult> RunSessions(const std::vector<Session>& sessions, int seconds) {
  std::vector<Launch> launches;
  for (const Session& s : sessions) {
    Launch l;
    l.dir = s.dir;
    l.argv = s.argv.empty() ? std::vector<std::string>{kTestbed, "--headless", "--script", "script.txt"} : s.argv;
    l.env = {"GLYPHSTER_EXIT_REPORT=1"};
    l.env.insert(l.env.end(), s.env.begin(), s.env.end());
    l.max_memory_bytes = s.max_memory_bytes;
    l.keep_output_files = false;
    launches.push_back(std::move(l));
  }
  return RunAll(launches, seconds);
}

RunResult RunSession(const Session& session, int seconds) { return RunSessions({session}, seconds).front(); }

bool EndedCleanly(const RunResult& r, const std::string& lines) { return r.err == lines + kCleanReport; }

namespace {
// A folder of this process's own for a session that starts and quits:
// tests run side by side in their own processes.
std::string QuitAtOnce() {
  const std::string dir = ScratchDir("start_and_quit_" + std::to_string(getpid()));
  WriteFile(dir + "/script.txt", "key Esc\n");
  return dir;
}
bool FailsWith(const std::string& dir, int n) {
  return RunSession({dir, {"GLYPHSTER_FAIL_ALLOC=" + std::to_string(n)}}).status != 0;
}
}  // namespace

int StartUpAllocations() {
  static const int count = [] {
    const std::string dir = QuitAtOnce();
    // Halving between an allocation that fails the start-up and one past it.
    int lo = 1, hi = 1 << 14;
    if (!FailsWith(dir, lo) || FailsWith(dir, hi)) throw std::runtime_error("no start-up allocation fails");
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      (FailsWith(dir, mid) ? lo : hi) = mid;
    }
    return lo;
  }();
  return count;
}

}  // namespace test_support
