#include "platform/machine/dosfiles.h"

#include "core/cp437.h"
#include "core/read_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/test_hooks.h"

namespace machine {

namespace {
// Opening never waits (a pipe without a writer would) and never makes a
// terminal the program's own.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

int open_retrying(const char* name, int flags, mode_t perms = 0) {
  int fd = -1;
  do fd = ::open(name, flags, perms);
  while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

int file_open(const char* name, int mode) {
  if (mode != 0) {
    const int fd = open_retrying(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd < 0 ? -1 : fd;
  }
  core::hooks::before_open_for_reading(name);
  core::ReadResult result;
  const int fd = core::open_for_reading(name, &result, nullptr);
  return fd < 0 ? -1 : fd;
}

bool can_open_for_reading(const char* name) {
  const int fd = open_retrying(name, kReadFlags);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::size_t file_read(int handle, void* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(handle, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return 0;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t file_write(int handle, const void* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(handle, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

long file_seek(int handle, long offset, int origin) {
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  const off_t r = ::lseek(handle, offset, whence);
  return r < 0 ? -1 : static_cast<long>(r);
}

int file_close(int handle) { return ::close(handle) == 0 ? 0 : -1; }

namespace {
// The name itself when such a file exists, else the one entry of its folder
// whose name differs from it only in letter case, else the name unchanged.
std::string resolve_case(const std::string& name) {
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) return name;
  const std::size_t slash = name.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : name.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return name;
  std::string found;
  int matches = 0;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, base.c_str()) == 0) {
      found = e->d_name;
      ++matches;
    }
  }
  ::closedir(d);
  // Two names that differ only in case leave no way to tell which was meant.
  if (matches != 1) return name;
  return slash == std::string::npos ? found : name.substr(0, slash + 1) + found;
}
}  // namespace

bool host_file_name(const char* typed, std::string* host) {
  std::string name;
  for (const char* p = typed; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 32 || c == 127) return false;
    if (c < 128) name.push_back(static_cast<char>(c));
    else name += core::cp437::utf8(core::cp437::to_unicode(c));
  }
  *host = resolve_case(name);
  return true;
}

}  // namespace machine
