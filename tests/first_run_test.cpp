// A first run on a bare Debian: as a user without root and without sudo,
// make names the missing packages and the command to run as root in one
// line, and stops before anything else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/privilege.h"
#include "tests/support/run.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

TEST(FirstRun, MakeWithoutRootOrSudoSaysWhatToInstallAndStops) {
  const std::string dir = ScratchDir("first-run");
  // The programs make's package check needs, and no sudo.
  fs::create_directories(dir + "/bin");
  for (const char* tool : {"dpkg-query", "grep", "id"})
    fs::create_symlink(fs::path("/usr/bin") / tool, fs::path(dir) / "bin" / tool);
  if (chown(dir.c_str(), static_cast<uid_t>(UnprivilegedUid()), static_cast<gid_t>(UnprivilegedUid())) != 0 &&
      geteuid() == 0)
    FAIL() << "cannot hand " << dir << " to the unprivileged user";
  const std::string missing = "glyphster-no-such-package-a glyphster-no-such-package-b";
  for (const char* target : {"build", "test"}) {
    const bool ran = RunUnprivileged([&] {
      const RunResult r = RunArgv(dir, {"/usr/bin/make", "-s", "-C", GLYPHSTER_SOURCE_DIR, target,
                                        "BUILD_PACKAGES=make " + missing, "TEST_PACKAGES=grep"},
                                  {"PATH=" + dir + "/bin"});
      return r.status == 2;
    });
    const std::string err = ReadFile(dir + "/.stderr");
    EXPECT_TRUE(ran) << target << ": " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << target << ": " << err;
    EXPECT_NE(err.find("needs these Debian packages: " + missing + "."), std::string::npos) << target << ": " << err;
    EXPECT_NE(err.find("su -c 'apt-get install " + missing + "'"), std::string::npos) << target << ": " << err;
    EXPECT_EQ(ReadFile(dir + "/.stdout"), "") << target;
  }
}

}  // namespace
