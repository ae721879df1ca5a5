/*
 * Looks for a shipped file in a fixed order of folders and gives the first readable path.
 * set_program_location() fills the two folder names that find_data_file() reads; until it runs,
 * only the current folder is searched.
 */
#include "platform/machine/datafiles.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace machine {

namespace {
std::string program_dir;
std::string data_dir;
}  // namespace

void set_program_location(const char* argv0, const char* installed_datadir) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Made absolute against the current folder, so a later change of folder does not matter.
  if (ec && argv0) exe = std::filesystem::absolute(argv0, ec);
  program_dir = exe.empty() ? std::string() : exe.parent_path().string();
  data_dir = installed_datadir ? installed_datadir : "";
}

std::string find_data_file(const char* name, std::string* looked) {
  std::vector<std::string> dirs{"."};
  if (!program_dir.empty()) {
    dirs.push_back(program_dir);
    // A program in /opt/x/bin gives /opt/x/share/glyphster; the ".." is resolved as text.
    dirs.push_back((std::filesystem::path(program_dir) / ".." / "share" / "glyphster").lexically_normal().string());
  }
  if (!data_dir.empty()) dirs.push_back(data_dir);
  std::string tried;
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    const std::string& d = dirs[i];
    const std::string p = d == "." ? std::string(name) : d + "/" + name;
    if (::access(p.c_str(), R_OK) == 0) return p;
    bool seen = false;
    // A folder listed twice is named once in the message.
    for (std::size_t j = 0; j < i; ++j) seen = seen || dirs[j] == d;
    if (!seen) tried += (tried.empty() ? "" : ", ") + (d == "." ? std::string("the current folder") : d);
  }
  if (looked) *looked = tried;
  return std::string();
}

}  // namespace machine
