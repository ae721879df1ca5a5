// Reading inputs whole, writing outputs through the editor's safe save, and
// the one line of complaint.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/console.h"
#include "core/glyph_table.h"
#include "core/safe_save.h"
#include "tools/fnt/fnt.h"

namespace fnt {

namespace fs = std::filesystem;

void Fail(int status, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  machine::vfail(status, fmt, ap);
}

void AppendF(std::string* out, const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  *out += buf;
}

GlyphSet::~GlyphSet() { ReleaseGlyphSlots(fonts); }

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

bool WriteOutputs(const std::vector<std::pair<std::string, std::string>>& files, std::string* why) {
  for (const auto& [path, bytes] : files) {
    std::string what;
    if (!machine::replace_file_atomically(path.c_str(), bytes.data(), bytes.size(), &what)) {
      *why = "cannot write " + path + " (" + what + ")";
      return false;
    }
  }
  return true;
}

}  // namespace fnt
