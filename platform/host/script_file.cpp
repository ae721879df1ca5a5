#include "platform/host/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/memory_use.h"
#include "core/read_file.h"
#include "core/console.h"
#include "platform/machine/run_inputs.h"

namespace host {

namespace {

// The numbered lines of a script on a file descriptor, read in blocks, no
// further than `limit` bytes.
class LineReader {
 public:
  LineReader(int fd, std::size_t limit) : fd_(fd), limit_(limit) {}
  // The next line without its '\n' (nor a byte-order mark at the start)
  // into *line; false at the end, on a read error, or when the file goes on
  // past the limit (then error() is the errno, EFBIG for the limit).
  bool next(std::string* line) {
    line->clear();
    bool any = false;  // a byte of this line, or its '\n', was read
    for (;;) {
      if (at_ == end_ && !fill()) {
        if (error_ != 0 || !any) return false;
        break;
      }
      any = true;
      const void* nl = std::memchr(block_ + at_, '\n', end_ - at_);
      const std::size_t stop = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - block_) : end_;
      line->append(block_ + at_, stop - at_);
      at_ = stop;
      if (nl) {
        ++at_;
        break;
      }
    }
    if (++number_ == 1 && line->compare(0, 3, kByteOrderMark) == 0) line->erase(0, 3);
    return true;
  }
  int number() const { return number_; }
  int error() const { return error_; }
  std::size_t bytes_read() const { return read_; }
  // Every block read is also written to `fd` (the copy of standard input).
  void copy_to(int fd) { copy_ = fd; }

 private:
  bool fill() {
    if (done_) return false;
    for (;;) {
      const std::size_t room = limit_ - read_ < sizeof block_ ? limit_ - read_ : sizeof block_;
      const ssize_t n = room == 0 ? 0 : ::read(fd_, block_, room);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error_ = errno;
      if (n == 0 && room == 0 && limit_ > kMaxScriptBytes) error_ = EFBIG;
      if (n <= 0) {
        done_ = true;
        return false;
      }
      read_ += static_cast<std::size_t>(n);
      if (copy_ >= 0 && !write_all(copy_, block_, static_cast<std::size_t>(n))) {
        error_ = errno;
        done_ = true;
        return false;
      }
      at_ = 0;
      end_ = static_cast<std::size_t>(n);
      return true;
    }
  }
  static bool write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
      const ssize_t w = ::write(fd, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return false;
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    return true;
  }

  int fd_;
  std::size_t limit_;
  int copy_ = -1;
  char block_[1 << 16];
  std::size_t at_ = 0, end_ = 0, read_ = 0;
  int number_ = 0;
  bool done_ = false;
  int error_ = 0;
};

// The lines of a checked script, read again as the host asks for them, no
// further than the bytes that were checked.
class ScriptFile final : public ScriptSource {
 public:
  ScriptFile(int fd, std::string name, std::size_t checked)
      : fd_(fd), name_(std::move(name)), reader_(fd, checked) {}
  ~ScriptFile() override { ::close(fd_); }

  std::string name() const override { return name_; }

  bool next(ScriptLine* out) override {
    const core::MemoryUse use("script");
    while (reader_.next(&raw_)) {
      out->line = reader_.number();
      bool command = false;
      std::string message;
      // Every line was checked; one that is bad now was changed since.
      if (!parse_script_line(raw_, out, &command, &message))
        core::fail(2, "%s:%d: %s (the script changed while it ran)", name_.c_str(), reader_.number(), message.c_str());
      if (command) return true;
    }
    if (reader_.error() != 0) core::fail(2, "cannot read script %s: %s", name_.c_str(), std::strerror(reader_.error()));
    return false;
  }

 private:
  int fd_;
  std::string name_;
  LineReader reader_;
  std::string raw_;
};

bool cannot(std::string* error, const std::string& name, const std::string& why) {
  *error = std::string(core::program_name()) + ": cannot read script " + name + ": " + why;
  return false;
}

std::string too_large() { return "larger than " + std::to_string(kMaxScriptBytes) + " bytes"; }

// Reads every line of `fd` and checks it, keeping none; *checked gets the
// number of bytes read.
bool check(int fd, int copy, const std::string& name, std::size_t* checked, std::string* error) {
  LineReader reader(fd, kMaxScriptBytes + 1);
  if (copy >= 0) reader.copy_to(copy);
  std::string raw;
  while (reader.next(&raw)) {
    ScriptLine line;
    line.line = reader.number();
    bool command = false;
    std::string message;
    if (!parse_script_line(raw, &line, &command, &message)) {
      *error = name + ":" + std::to_string(reader.number()) + ": " + message;
      return false;
    }
  }
  if (reader.error() == EFBIG) return cannot(error, name, too_large());
  if (reader.error() != 0) return cannot(error, name, std::strerror(reader.error()));
  *checked = reader.bytes_read();
  return true;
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
  // A plain file is read again through the same descriptor from where the
  // first reading began (standard input may have been read into already);
  // anything else is copied aside as it is read.
  const off_t start = S_ISREG(st.st_mode) ? ::lseek(fd, 0, SEEK_CUR) : -1;
  int again = fd, copy = -1;
  if (start < 0) {
    std::FILE* aside = std::tmpfile();
    if (!aside || (copy = ::dup(fileno(aside))) < 0) {
      if (aside) std::fclose(aside);
      cannot(error, path, "no room for a copy of it");
      ::close(fd);
      return nullptr;
    }
    std::fclose(aside);  // the file lives on through `copy`
    again = copy;
  } else if (st.st_size > start && static_cast<unsigned long long>(st.st_size - start) > kMaxScriptBytes) {
    cannot(error, path, too_large());
    ::close(fd);
    return nullptr;
  }
  machine::note_input(fd, "the script");
  std::size_t checked = 0;
  const bool ok = check(fd, copy, path, &checked, error);
  if (again != fd) ::close(fd);
  if (!ok || ::lseek(again, start < 0 ? 0 : start, SEEK_SET) < 0) {
    if (ok) cannot(error, path, std::strerror(errno));
    ::close(again);
    return nullptr;
  }
  return std::make_unique<ScriptFile>(again, path, checked);
}

}  // namespace host
