// Reading inputs whole, and writing outputs so that no reader ever meets a
// half-written file: each goes to a new file in the same folder, flushed to
// disk, then renamed over its name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/heap.h"
#include "tools/fnt/fnt.h"

namespace fnt {

namespace fs = std::filesystem;

void Fail(int status, const char* fmt, ...) {
  std::fprintf(stderr, "%s: ", kProgram);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::exit(status);
}

GlyphSet::~GlyphSet() {
  for (Sprite*& s : fonts) {
    machine::heap_free(s);
    s = nullptr;
  }
}

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* why) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    *why = "cannot read " + path + ": it is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) {
    *why = "cannot read " + path;
    return false;
  }
  *bytes = s.str();
  return true;
}

namespace {

// The file a name stands for: a symbolic link is written through, so the
// file it points to is replaced and the link stays.
fs::path Target(const std::string& path) {
  fs::path p(path);
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

struct Staged {
  fs::path target;
  std::string temp;
};

// A new file beside the target holding `bytes`, flushed to disk, with the
// permissions of the file it will replace (or the usual ones for a new file).
bool Stage(const std::string& path, const std::string& bytes, Staged* st, std::string* why) {
  st->target = Target(path);
  const fs::path dir = st->target.has_parent_path() ? st->target.parent_path() : fs::path(".");
  std::string tmpl = (dir / ("." + st->target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    *why = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  st->temp = tmpl;
  struct stat old {};
  mode_t mode;
  if (::stat(st->target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const int saved = errno;
  if (::close(fd) != 0 && ok) ok = false;
  if (!ok) {
    *why = "cannot write " + path + ": " + std::strerror(saved ? saved : errno);
    ::unlink(st->temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool WriteOutputs(const std::vector<std::pair<std::string, std::string>>& files, std::string* why) {
  std::vector<Staged> staged;
  for (const auto& [path, bytes] : files) {
    Staged st;
    if (!Stage(path, bytes, &st, why)) {
      for (const Staged& s : staged) ::unlink(s.temp.c_str());
      return false;
    }
    staged.push_back(st);
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    if (::rename(staged[i].temp.c_str(), staged[i].target.c_str()) != 0) {
      *why = "cannot write " + files[i].first + ": " + std::strerror(errno);
      for (std::size_t k = i; k < staged.size(); ++k) ::unlink(staged[k].temp.c_str());
      return false;
    }
    // The rename itself reaches the disk with its folder.
    const fs::path dir = staged[i].target.has_parent_path() ? staged[i].target.parent_path() : fs::path(".");
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return true;
}

}  // namespace fnt
