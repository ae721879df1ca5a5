#include "core/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace core {

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on a path
constexpr int kMaxTempTries = 100;
constexpr std::size_t kMaxWriteChunk = std::size_t{1} << 20;

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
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


// The new files waiting for their rename, for the signal handler to remove.
// A slot is set and cleared with the handled signals blocked. An import
// writes a font of the most glyphs a reader takes as 514 font files at once.
constexpr int kMostPending = 1024;
constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kHandledCount = sizeof kHandled / sizeof kHandled[0];
std::atomic<char*> pending_names[kMostPending];
int pending_count = 0;
// A folder made for them, removed after them when the program ends early.
std::atomic<char*> made_folder{nullptr};
struct sigaction before[kHandledCount];
bool handling[kHandledCount];

static_assert(std::atomic<char*>::is_always_lock_free, "the signal handler reads the slots");

sigset_t handled_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kHandled) sigaddset(&set, sig);
  return set;
}

void remove_pending_and_end(int sig) {
  const int saved_errno = errno;
  for (std::atomic<char*>& slot : pending_names)
    if (char* name = slot.load()) ::unlink(name);
  if (char* folder = made_folder.load()) ::rmdir(folder);
  // The program ends as the signal would have ended it without this handler.
  for (int i = 0; i < kHandledCount; ++i)
    if (kHandled[i] == sig) ::sigaction(sig, &before[i], nullptr);
  ::raise(sig);
  errno = saved_errno;
}

// Blocks the handled signals while it lives.
class Blocked {
 public:
  Blocked() {
    const sigset_t set = handled_set();
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~Blocked() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

// An end through exit (memory running out in the middle of a save) leaves
// no new file behind either.
void remove_pending_at_exit() {
  for (std::atomic<char*>& slot : pending_names)
    if (char* name = slot.load()) ::unlink(name);
  if (char* folder = made_folder.load()) ::rmdir(folder);  // only when empty
}

void remove_pending_on_exit() {
  static const bool at_exit = std::atexit(remove_pending_at_exit) == 0;
  (void)at_exit;
}

// With the signals blocked: the handlers stay in place while a new file or
// a made folder is held (pending_count counts both).
void hold_handlers() {
  if (pending_count++ != 0) return;
  for (int i = 0; i < kHandledCount; ++i) {
    handling[i] = false;
    if (::sigaction(kHandled[i], nullptr, &before[i]) != 0) continue;
    // A signal the program ignores stays ignored.
    if (!(before[i].sa_flags & SA_SIGINFO) && before[i].sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    act.sa_handler = remove_pending_and_end;
    sigemptyset(&act.sa_mask);
    act.sa_flags = 0;
    handling[i] = ::sigaction(kHandled[i], &act, nullptr) == 0;
  }
}

void release_handlers() {
  if (--pending_count != 0) return;
  for (int i = 0; i < kHandledCount; ++i)
    if (handling[i]) ::sigaction(kHandled[i], &before[i], nullptr);
}

// With the signals blocked: keeps `name` (made with new[]) for the handler;
// false when every slot is taken.
bool add_pending(char* name) {
  int free_slot = -1;
  for (int i = 0; i < kMostPending && free_slot < 0; ++i)
    if (!pending_names[i].load()) free_slot = i;
  if (free_slot < 0) return false;
  pending_names[free_slot].store(name);
  hold_handlers();
  return true;
}

// With the signals blocked: forgets `name`.
void drop_pending(const std::string& name) {
  for (std::atomic<char*>& slot : pending_names) {
    char* held = slot.load();
    if (!held || name != held) continue;
    slot.store(nullptr);
    delete[] held;
    release_handlers();
    return;
  }
}

}  // namespace

void ignore_file_size_signal() {
  static const bool done = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)done;
}

bool write_aside(const char* name, const void* bytes, std::size_t n, PendingFile* pending, std::string* why) {
  ignore_file_size_signal();
  *pending = PendingFile();
  std::string target;
  if (!follow_links(name, &target, why)) return false;

  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return set_why(why, "cannot look at " + target, errno);
  if (exists) {
    if (!S_ISREG(old.st_mode)) return set_why(why, target + " is not a plain file", EINVAL);
    // A file its owner made read-only stays as it is, as an open for
    // writing would have refused it; for every user, root too, whom the
    // permission bits do not stop.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return set_why(why, "cannot replace " + target, EACCES);
    if (::access(target.c_str(), W_OK) != 0) return set_why(why, "cannot replace " + target, errno);
  }

  // A short name, whatever the length of the target's: every name the
  // folder can hold can be saved.
  const std::string folder = folder_of(target);
  const std::string stem = folder + "/.glyphster-" + std::to_string(::getpid()) + "-";
  std::string temp;
  int fd = -1;
  remove_pending_on_exit();
  for (int i = 0; i < kMaxTempTries && fd < 0; ++i) {
    temp = stem + std::to_string(i);
    char* kept = new char[temp.size() + 1];
    std::memcpy(kept, temp.c_str(), temp.size() + 1);
    int err = 0;
    {
      const Blocked blocked;
      do {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      } while (fd < 0 && errno == EINTR);
      err = fd < 0 ? errno : 0;
      if (fd >= 0 && !add_pending(kept)) {
        ::close(fd);
        ::unlink(temp.c_str());
        fd = -1;
        err = EMFILE;
      }
    }
    if (fd < 0) delete[] kept;
    if (fd < 0 && err != EEXIST) return set_why(why, "cannot create a new file in " + folder, err);
  }
  if (fd < 0) return set_why(why, "cannot create a new file in " + folder, EEXIST);
  pending->target = target;
  pending->temp = temp;
  pending->folder = folder;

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
  if (err != 0) {
    discard(pending);
    return set_why(why, what, err);
  }
  return true;
}

bool put_in_place(PendingFile* pending, std::string* why) { return put_all_in_place(pending, 1, nullptr, why); }

bool put_all_in_place(PendingFile* files, std::size_t n, std::size_t* failed_at, std::string* why) {
  // The renames run with the handled signals blocked as one step, so that a
  // signal ends the program before the first or after the last of them,
  // never with some files of the group new and the others removed.
  int err = 0;
  std::size_t failed = n;
  {
    const Blocked blocked;
    for (std::size_t i = 0; i < n && failed == n; ++i) {
      if (files[i].temp.empty()) continue;
      if (::rename(files[i].temp.c_str(), files[i].target.c_str()) != 0) {
        err = errno;
        failed = i;
      } else {
        drop_pending(files[i].temp);
        files[i].temp.clear();
      }
    }
  }
  if (failed < n) {
    const std::string what = "cannot rename " + files[failed].temp + " to " + files[failed].target;
    for (std::size_t i = failed; i < n; ++i) discard(&files[i]);
    if (failed_at) *failed_at = failed;
    return set_why(why, what, err);
  }
  // The renames are done; flushing the folders makes them last across a
  // crash, and a folder that cannot be flushed changes nothing about the save.
  for (std::size_t i = 0; i < n; ++i) {
    bool flushed = false;
    for (std::size_t j = 0; j < i && !flushed; ++j) flushed = files[j].folder == files[i].folder;
    if (flushed || files[i].folder.empty()) continue;
    const int dir = ::open(files[i].folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      (void)::fsync(dir);
      ::close(dir);
    }
  }
  return true;
}

void discard(PendingFile* pending) {
  if (pending->temp.empty()) return;
  const Blocked blocked;
  ::unlink(pending->temp.c_str());
  drop_pending(pending->temp);
  pending->temp.clear();
}

bool replace_file_atomically(const char* name, const void* bytes, std::size_t n, std::string* why) {
  PendingFile pending;
  return write_aside(name, bytes, n, &pending, why) && put_in_place(&pending, why);
}

void note_made_folder(const std::string& folder) {
  remove_pending_on_exit();
  char* kept = new char[folder.size() + 1];
  std::memcpy(kept, folder.c_str(), folder.size() + 1);
  const Blocked blocked;
  // The handlers are in place before the folder is made, so that a signal
  // from then on takes it away.
  char* before_now = made_folder.exchange(kept);
  if (!before_now) hold_handlers();
  delete[] before_now;
}

void keep_made_folder() {
  const Blocked blocked;
  char* held = made_folder.exchange(nullptr);
  if (held) release_handlers();
  delete[] held;
}

}  // namespace core
