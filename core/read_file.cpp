/*
 * Reads files into memory under a size limit, reporting failures as a result code with a few
 * words. Opening accepts plain files only, and reading works on any descriptor from its current
 * position. The two whole-file functions join these steps and close the descriptor on the way out;
 * one of them first shows the leading bytes to a callback that may turn the file down.
 */
#include "core/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace core {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;

// `why` may be null when the caller wants no words.
ReadResult failed(ReadResult result, std::string* why, const std::string& words) {
  if (why) *why = words;
  return result;
}

// Called only for what is not a plain file, so whatever is left at the end counts as a device.
const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISFIFO(mode)) return "it is a pipe";
  if (S_ISSOCK(mode)) return "it is a socket";
  return "it is a device";
}

}  // namespace

int open_for_reading(const char* name, ReadResult* result, std::string* why) {
  int fd = -1;
  // A signal can interrupt the open; it is then simply tried again.
  do fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *result = failed(ReadResult::kCannotOpen, why, std::strerror(errno));
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    // Saved first, because close may change errno.
    const int err = errno;
    ::close(fd);
    *result = failed(ReadResult::kCannotOpen, why, std::strerror(err));
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    *result = failed(ReadResult::kNotAFile, why, kind_of(st.st_mode));
    return -1;
  }
  // Reads of a plain file wait as reads do; the flag only kept the open
  // from waiting.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(fd);
    *result = failed(ReadResult::kCannotOpen, why, std::strerror(err));
    return -1;
  }
  *result = ReadResult::kRead;
  return fd;
}

ReadResult read_open_file(int fd, std::size_t most, Longer longer, std::string* bytes, std::string* why) {
  const std::string too_large = "larger than " + std::to_string(most) + " bytes";
  // A plain file tells its size: a longer one is refused unread, and the
  // buffer is made once.
  std::size_t expected = 0;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // Only what lies after the current position counts. If the position cannot be had, `left` is 0
    // and the buffer grows as data comes.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const std::size_t left = at >= 0 && st.st_size > at ? static_cast<std::size_t>(st.st_size - at) : 0;
    if (left > most && longer == Longer::kRefuse) return failed(ReadResult::kTooLarge, why, too_large);
    expected = left < most ? left : most;
  }
  std::string got;
  // One byte past the limit tells a longer file from one of exactly `most`.
  const std::size_t want = longer == Longer::kRefuse && most < static_cast<std::size_t>(-1) ? most + 1 : most;
  // Room for one more byte than expected: the read that finds the end.
  const std::size_t first = expected > 0 ? expected + 1 : kChunk;
  // With 100 bytes left and a limit of 1000, 101 are set aside: the first read can take all 100,
  // and the next finds the end without growing the buffer.
  got.resize(first < want ? first : want);
  std::size_t done = 0;
  for (;;) {
    // A full buffer must grow or end the loop here, as a read of 0 bytes would return 0 and look
    // like the end of the file.
    if (done == got.size()) {
      if (got.size() == want) break;
      const std::size_t grow = got.size() < kChunk ? kChunk : got.size();
      // Doubles from 64 KiB up, never past `want`. Comparing the room left, not a sum, avoids
      // overflow for very large limits.
      got.resize(want - got.size() < grow ? want : got.size() + grow);
    }
    const ssize_t n = ::read(fd, got.data() + done, got.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(ReadResult::kCannotRead, why, std::strerror(errno));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Catches what the size check could not: a pipe, or a file that grew in the meantime.
  if (done > most) {
    if (longer == Longer::kRefuse) return failed(ReadResult::kTooLarge, why, too_large);
    done = most;
  }
  got.resize(done);
  *bytes = std::move(got);
  return ReadResult::kRead;
}

ReadResult read_file(const char* name, std::size_t most, Longer longer, std::string* bytes, std::string* why) {
  ReadResult result = ReadResult::kRead;
  const int fd = open_for_reading(name, &result, why);
  if (fd < 0) return result;
  result = read_open_file(fd, most, longer, bytes, why);
  ::close(fd);
  return result;
}

ReadResult read_file_judged(const char* name, std::size_t most, std::size_t header_bytes, HeaderJudge judge,
                            void* context, std::string* bytes, std::string* why) {
  ReadResult result = ReadResult::kRead;
  const int fd = open_for_reading(name, &result, why);
  if (fd < 0) return result;
  struct stat st;
  const std::size_t file_bytes = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  std::string header;
  // The size is checked first, so a file over the limit is refused before `judge` is called.
  result = file_bytes > most ? failed(ReadResult::kTooLarge, why, "larger than " + std::to_string(most) + " bytes")
                             : read_open_file(fd, header_bytes, Longer::kReadPart, &header, why);
  if (result == ReadResult::kRead &&
      !judge(reinterpret_cast<const unsigned char*>(header.data()), header.size(), file_bytes, context))
    result = failed(ReadResult::kRefused, why, "refused from its first bytes");
  // Reading the header moved the position, and read_open_file starts from wherever it is; without
  // this the result would lack its first bytes.
  if (result == ReadResult::kRead && ::lseek(fd, 0, SEEK_SET) != 0)
    result = failed(ReadResult::kCannotRead, why, std::strerror(errno));
  if (result == ReadResult::kRead) result = read_open_file(fd, most, Longer::kRefuse, bytes, why);
  ::close(fd);
  return result;
}

}  // namespace core
