#include "core/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

namespace machine {

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on a path
constexpr int kMaxTempTries = 100;
constexpr std::size_t kMaxWriteChunk = std::size_t{1} << 20;

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool set_why(std::string* why, const std::string& what, int err) {
  if (why) *why = what + ": " + std::strerror(err);
  return false;
}

// Follows symbolic links from `name` to the file that is to be replaced
// (which need not exist yet: a dangling link names the file to create).
bool follow_links(const char* name, std::string* target, std::string* why) {
  std::string path = name;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) break;
      return set_why(why, "cannot look at " + path, errno);
    }
    if (!S_ISLNK(st.st_mode)) break;
    if (hops == kMaxLinkHops) return set_why(why, "cannot follow " + std::string(name), ELOOP);
    std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t len = 0;
    for (;;) {
      len = ::readlink(path.c_str(), link.data(), link.size());
      if (len < 0) return set_why(why, "cannot read the link " + path, errno);
      if (static_cast<std::size_t>(len) < link.size()) break;
      link.resize(link.size() * 2);  // the link grew since lstat
    }
    const std::string to(link.data(), static_cast<std::size_t>(len));
    path = to.front() == '/' ? to : folder_of(path) + "/" + to;
  }
  *target = path;
  return true;
}

bool write_all(int fd, const char* p, std::size_t n, int* err) {
  std::size_t done = 0;
  while (done < n) {
    const std::size_t chunk = n - done < kMaxWriteChunk ? n - done : kMaxWriteChunk;
    const ssize_t w = ::write(fd, p + done, chunk);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) {
      *err = errno;
      return false;
    }
    if (w == 0) {
      *err = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

void ignore_file_size_signal() {
  static const bool done = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)done;
}

bool replace_file_atomically(const char* name, const void* bytes, std::size_t n, std::string* why) {
  ignore_file_size_signal();
  std::string target;
  if (!follow_links(name, &target, why)) return false;

  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return set_why(why, "cannot look at " + target, errno);
  if (exists) {
    if (!S_ISREG(old.st_mode)) return set_why(why, target + " is not a plain file", EINVAL);
    // A file its owner made read-only stays as it is, as an open for
    // writing would have refused it.
    if (::access(target.c_str(), W_OK) != 0) return set_why(why, "cannot replace " + target, errno);
  }

  const std::string folder = folder_of(target);
  const std::string stem = folder + "/." + base_of(target) + "." + std::to_string(::getpid()) + ".";
  std::string temp;
  int fd = -1;
  for (int i = 0; i < kMaxTempTries && fd < 0; ++i) {
    temp = stem + std::to_string(i);
    do {
      fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno != EEXIST) return set_why(why, "cannot create a new file in " + folder, errno);
  }
  if (fd < 0) return set_why(why, "cannot create a new file in " + folder, EEXIST);

  int err = 0;
  std::string what;
  if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) {
    err = errno;
    what = "cannot keep the permissions of " + target;
  } else if (!write_all(fd, static_cast<const char*>(bytes), n, &err)) {
    what = "cannot write " + temp;
  } else if (::fsync(fd) != 0) {
    err = errno;
    what = "cannot flush " + temp;
  }
  // The descriptor is gone after close whatever it returns.
  const int closed = ::close(fd);
  if (err == 0 && closed != 0) {
    err = errno;
    what = "cannot close " + temp;
  }
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
    err = errno;
    what = "cannot rename " + temp + " to " + target;
  }
  if (err != 0) {
    ::unlink(temp.c_str());
    return set_why(why, what, err);
  }
  // The rename is done; flushing the folder makes it last across a crash,
  // and a folder that cannot be flushed changes nothing about the save.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace machine
