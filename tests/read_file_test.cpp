// The one reader of input files: plain files only, never waiting, never more
// than the caller's limit, all or nothing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/read_file.h"
#include "tests/support/files.h"

namespace {

using core::Longer;
using core::ReadResult;
using test_support::ScratchDir;
using test_support::WriteFile;
namespace fs = std::filesystem;

// The tests enter the reader in three ways: by path, by path with a callback that sees the header
// first, and by a descriptor already open. Output strings that start as "unchanged" show whether a
// refusal touched them. Some inputs never end or never begin, so a broken reader can show up as a
// test that hangs.
TEST(ReadFile, PlainFilesWithinTheLimitAndNothingElse) {
  const std::string dir = ScratchDir("read_file");
  WriteFile(dir + "/ten", "0123456789");
  WriteFile(dir + "/empty", "");
  fs::create_directory(dir + "/folder");
  // Nobody opens the writing end, so a plain blocking open for reading would wait here for ever.
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir + "/zero");
  fs::create_symlink("loop", dir + "/loop");
  WriteFile(dir + "/huge", "");
  // Only the length is set; the added bytes read as zeros, which is what the kReadPart case with a
  // limit of 3 expects.
  fs::resize_file(dir + "/huge", std::uintmax_t{100} << 30);
  const struct {
    const char* name;
    std::size_t most;
    Longer longer;
    ReadResult result;
    std::string bytes, why;
  } cases[] = {
      {"ten", 10, Longer::kRefuse, ReadResult::kRead, "0123456789", ""},
      {"ten", 9, Longer::kRefuse, ReadResult::kTooLarge, "", "larger than 9 bytes"},
      {"ten", 9, Longer::kReadPart, ReadResult::kRead, "012345678", ""},
      {"ten", 0, Longer::kReadPart, ReadResult::kRead, "", ""},
      {"empty", 0, Longer::kRefuse, ReadResult::kRead, "", ""},
      {"huge", 1 << 20, Longer::kRefuse, ReadResult::kTooLarge, "", "larger than 1048576 bytes"},
      {"huge", 3, Longer::kReadPart, ReadResult::kRead, std::string(3, '\0'), ""},
      {"folder", 10, Longer::kRefuse, ReadResult::kNotAFile, "", "it is a folder"},
      {"pipe", 10, Longer::kRefuse, ReadResult::kNotAFile, "", "it is a pipe"},
      {"zero", 10, Longer::kRefuse, ReadResult::kNotAFile, "", "it is a device"},
      {"loop", 10, Longer::kRefuse, ReadResult::kCannotOpen, "", "Too many levels of symbolic links"},
      {"missing", 10, Longer::kRefuse, ReadResult::kCannotOpen, "", "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at most " + std::to_string(c.most));
    std::string bytes = "unchanged", why;
    EXPECT_EQ(core::read_file((dir + "/" + c.name).c_str(), c.most, c.longer, &bytes, &why), c.result);
    EXPECT_EQ(bytes, c.result == ReadResult::kRead ? c.bytes : "unchanged");
    EXPECT_EQ(why, c.why);
  }
}

// A file's first bytes judge whether the rest is read.
TEST(ReadFile, TheFirstBytesJudgeTheFile) {
  const std::string dir = ScratchDir("read_file_judged");
  WriteFile(dir + "/ten", "0123456789");
  struct Seen {
    std::string header;
    std::size_t file_bytes = 0;
    bool agree = false;
  };
  const core::HeaderJudge judge = [](const unsigned char* h, std::size_t n, std::size_t file_bytes, void* context) {
    Seen* seen = static_cast<Seen*>(context);
    seen->header.assign(reinterpret_cast<const char*>(h), n);
    seen->file_bytes = file_bytes;
    return seen->agree;
  };
  for (const bool agree : {false, true}) {
    Seen seen;
    seen.agree = agree;
    std::string bytes = "unchanged", why;
    const ReadResult r = core::read_file_judged((dir + "/ten").c_str(), 100, 4, judge, &seen, &bytes, &why);
    EXPECT_EQ(r, agree ? ReadResult::kRead : ReadResult::kRefused);
    EXPECT_EQ(seen.header, "0123");
    EXPECT_EQ(seen.file_bytes, 10u);
    EXPECT_EQ(bytes, agree ? "0123456789" : "unchanged");
  }
  // Over the limit, the judge is not asked.
  Seen seen;
  // The file has 10 bytes and the limit is 9. A judge that ran would leave "0123" in the fresh
  // Seen, so an empty header proves it was not called.
  std::string bytes, why;
  EXPECT_EQ(core::read_file_judged((dir + "/ten").c_str(), 9, 4, judge, &seen, &bytes, &why), ReadResult::kTooLarge);
  EXPECT_EQ(seen.header, "");
}

// Standard input may be a pipe: it is read to its end, within the limit.
TEST(ReadFile, APipeAlreadyOpenIsReadToItsEnd) {
  // 80000 bytes are more than a Linux pipe holds by default (65536), so the writer needs a process
  // of its own while the parent reads. One limit lies above what is sent, the other below.
  for (const std::size_t most : {std::size_t{100000}, std::size_t{70000}}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string sent(80000, 'p');
    const pid_t writer = fork();
    if (writer == 0) {
      // Otherwise the child would itself count as a reader and could block for ever in write once
      // the parent stops reading.
      close(fds[0]);
      for (std::size_t at = 0; at < sent.size();) at += static_cast<std::size_t>(write(fds[1], sent.data() + at, 1000));
      // Leaves without running the exit handlers or flushing the stdio buffers copied from the
      // parent.
      _exit(0);
    }
    // The reader sees the end only when no write end is open, the parent's copy included.
    close(fds[1]);
    std::string bytes, why;
    const ReadResult r = core::read_open_file(fds[0], most, Longer::kRefuse, &bytes, &why);
    // This comes before waitpid: over the limit, the child may still be blocked in write, and
    // closing the last read end releases it.
    close(fds[0]);
    waitpid(writer, nullptr, 0);
    if (most >= sent.size()) {
      EXPECT_EQ(r, ReadResult::kRead) << why;
      EXPECT_EQ(bytes, sent);
    } else {
      EXPECT_EQ(r, ReadResult::kTooLarge);
      EXPECT_EQ(why, "larger than 70000 bytes");
    }
  }
}

}  // namespace
