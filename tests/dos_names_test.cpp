// Names typed at the editor's prompts meeting the file system: code page 437
// as UTF-8, letter case as DOS ignored it, and codes that no name may hold.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/dosfiles.h"
#include "tests/support/files.h"

namespace {

using test_support::ScratchDir;
using test_support::WriteFile;

TEST(DosNames, TypedNamesBecomeTheHostsNames) {
  const std::string dir = ScratchDir("dos_names");
  WriteFile(dir + "/FONT.PCX", "x");
  WriteFile(dir + "/both.fnt", "x");
  WriteFile(dir + "/BOTH.FNT", "x");
  WriteFile(dir + "/\xC3\xA9t\xC3\xA9.pcx", "x");  // "été.pcx"
  const struct {
    const char* what;
    // These are the raw bytes the prompt would give, so \x82 stands for é in code page 437, while
    // the host column holds its UTF-8 form, \xC3\xA9.
    std::string typed;
    bool taken;
    std::string host;
  } cases[] = {
      {"as on disk", "FONT.PCX", true, "FONT.PCX"},
      {"another letter case", "font.pcx", true, "FONT.PCX"},
      {"two files differing in case: as typed", "Both.fnt", true, "Both.fnt"},
      {"no such file: as typed", "new.fnt", true, "new.fnt"},
      {"code page 437 letters as UTF-8", "\x82t\x82.pcx", true, "\xC3\xA9t\xC3\xA9.pcx"},
      {"a new name with a box line", "\xC4\xC4.fnt", true, "\xE2\x94\x80\xE2\x94\x80.fnt"},
      {"the blank of an empty prompt", " .fnt", true, " .fnt"},
      {"Esc", "a\x1b.fnt", false, ""},
      {"Tab", "\ta.fnt", false, ""},
      {"code 1", "\x01.fnt", false, ""},
      {"code 31", "x\x1f.pcx", false, ""},
      {"code 127", "\x7f.pcx", false, ""},
  };
  for (const auto& c : cases) {
    // A marker value shows what a refusal does to the output: for "a\x1b.fnt" the call must return
    // false and leave "unchanged" in place, neither clearing it nor filling in a partly converted
    // path.
    std::string host = "unchanged";
    // The folder goes in front of each typed name, so the function gets a whole path and must hand
    // the folder part back as it was.
    const bool taken = machine::host_file_name((dir + "/" + c.typed).c_str(), &host);
    EXPECT_EQ(taken, c.taken) << c.what;
    EXPECT_EQ(host, c.taken ? dir + "/" + c.host : "unchanged") << c.what;
  }
}

}  // namespace
