#include "platform/host/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/memory_use.h"
#include "core/read_file.h"
#include "platform/machine/console.h"

namespace machine {

namespace {

// Lines of a file descriptor, read in blocks.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}
  // The next line without its '\n' into *line; false at the end of the file,
  // on a read error or past kMaxScriptBytes (then error() is the errno,
  // EFBIG for the size).
  bool next(std::string* line) {
    line->clear();
    bool any = false;  // a byte of this line, or its '\n', was read
    for (;;) {
      if (at_ == end_) {
        if (done_) return any;
        const ssize_t n = ::read(fd_, block_, sizeof block_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || read_ + static_cast<std::size_t>(n) > kMaxScriptBytes) {
          error_ = n < 0 ? errno : EFBIG;
          return false;
        }
        if (n == 0) {
          done_ = true;
          return any;
        }
        read_ += static_cast<std::size_t>(n);
        if (copy_ >= 0 && !write_all(copy_, block_, static_cast<std::size_t>(n))) {
          error_ = errno;
          return false;
        }
        at_ = 0;
        end_ = static_cast<std::size_t>(n);
      }
      any = true;
      const void* nl = std::memchr(block_ + at_, '\n', end_ - at_);
      const std::size_t stop = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - block_) : end_;
      line->append(block_ + at_, stop - at_);
      at_ = stop;
      if (nl) {
        ++at_;
        return true;
      }
    }
  }
  int error() const { return error_; }
  // Every block read is also written to `fd` (the copy of standard input).
  void copy_to(int fd) { copy_ = fd; }

 private:
  static bool write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
      const ssize_t w = ::write(fd, p, n);
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    return true;
  }

  int fd_;
  int copy_ = -1;
  char block_[1 << 16];
  std::size_t at_ = 0, end_ = 0, read_ = 0;
  bool done_ = false;
  int error_ = 0;
};

// The lines of a checked script, read again as the host asks for them.
class ScriptFile final : public ScriptSource {
 public:
  ScriptFile(int fd, std::string name) : fd_(fd), name_(std::move(name)), reader_(fd) {}
  ~ScriptFile() override { ::close(fd_); }

  bool next(ScriptLine* out) override {
    const core::MemoryUse use("script");
    for (;;) {
      if (!reader_.next(&raw_)) {
        if (reader_.error() != 0)
          fail(2, "cannot read script %s: %s", name_.c_str(), std::strerror(reader_.error()));
        return false;
      }
      ++number_;
      if (number_ == 1 && raw_.compare(0, 3, kByteOrderMark) == 0) raw_.erase(0, 3);
      out->line = number_;
      bool command = false;
      std::string message;
      // Every line was checked; one that is bad now was changed since.
      if (!parse_script_line(raw_, out, &command, &message))
        fail(2, "%s:%d: %s (the script changed while it ran)", name_.c_str(), number_, message.c_str());
      if (command) return true;
    }
  }

 private:
  int fd_;
  std::string name_;
  LineReader reader_;
  std::string raw_;
  int number_ = 0;
};

std::string too_large() { return "larger than " + std::to_string(kMaxScriptBytes) + " bytes"; }

bool cannot(std::string* error, const std::string& name, const std::string& why) {
  *error = std::string(program_name()) + ": cannot read script " + name + ": " + why;
  return false;
}

// Reads every line of `fd` and checks it, keeping none.
bool check(int fd, int copy, const std::string& name, std::string* error) {
  LineReader reader(fd);
  if (copy >= 0) reader.copy_to(copy);
  std::string raw;
  for (int number = 1;; ++number) {
    if (!reader.next(&raw)) {
      if (reader.error() == EFBIG) return cannot(error, name, too_large());
      if (reader.error() != 0) return cannot(error, name, std::strerror(reader.error()));
      return true;
    }
    if (number == 1 && raw.compare(0, 3, kByteOrderMark) == 0) raw.erase(0, 3);
    ScriptLine line;
    line.line = number;
    bool command = false;
    std::string message;
    if (!parse_script_line(raw, &line, &command, &message)) {
      *error = name + ":" + std::to_string(number) + ": " + message;
      return false;
    }
  }
}

}  // namespace

std::unique_ptr<ScriptSource> open_script_file(const std::string& path, std::string* error) {
  const core::MemoryUse use("script");
  // A named script must be a plain file, opened by the one bounded opener;
  // standard input may be anything, a pipe most often.
  const bool from_stdin = path == "-";
  std::string why;
  core::ReadResult result = core::ReadResult::kRead;
  const int fd = from_stdin ? ::dup(STDIN_FILENO) : core::open_for_reading(path.c_str(), &result, &why);
  if (fd < 0) {
    cannot(error, path, from_stdin ? std::strerror(errno) : why);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    cannot(error, path, S_ISDIR(st.st_mode) ? "it is a folder" : std::strerror(errno));
    ::close(fd);
    return nullptr;
  }
  // A plain file is read again from its start through the same descriptor;
  // standard input is copied aside as it is read.
  int again = fd, copy = -1;
  if (!S_ISREG(st.st_mode)) {
    std::FILE* aside = std::tmpfile();
    if (!aside || (copy = ::dup(fileno(aside))) < 0) {
      if (aside) std::fclose(aside);
      cannot(error, path, "no room for a copy of it");
      ::close(fd);
      return nullptr;
    }
    std::fclose(aside);  // the file lives on through `copy`
    again = copy;
  } else if (static_cast<unsigned long long>(st.st_size) > kMaxScriptBytes) {
    cannot(error, path, too_large());
    ::close(fd);
    return nullptr;
  }
  const bool ok = check(fd, copy, path, error);
  if (again != fd) ::close(fd);
  if (!ok || ::lseek(again, 0, SEEK_SET) != 0) {
    if (ok) cannot(error, path, std::strerror(errno));
    ::close(again);
    return nullptr;
  }
  return std::make_unique<ScriptFile>(again, path);
}

}  // namespace machine
