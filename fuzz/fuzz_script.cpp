// The headless script parser on any text, and the program's own reading of
// it: the file read twice, line by line, must give the very lines (or the
// very refusal) that parsing the whole text gives.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/script.h"
#include "platform/host/script_file.h"

namespace {
bool Same(const host::ScriptLine& a, const host::ScriptLine& b) {
  return a.kind == b.kind && a.bytes == b.bytes && a.repeat == b.repeat && a.x == b.x && a.y == b.y &&
         a.count == b.count && a.file == b.file && a.line == b.line;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const int fd = memfd_create("script", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  host::Script script;
  std::string error;
  const bool parsed = host::parse_script(text, path, &script, &error);
  if (parsed) {
    for (const host::ScriptLine& line : script.lines)
      if (line.kind == host::ScriptLine::kBytes && line.bytes.empty()) __builtin_trap();
  } else if (error.rfind(path + ":", 0) != 0) {
    __builtin_trap();  // every refusal names the script and line
  }
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  std::string file_error;
  std::unique_ptr<host::ScriptSource> file = host::open_script_file(path, &file_error);
  if (!file) {
    if (parsed || file_error != error) __builtin_trap();
    return 0;
  }
  if (!parsed) __builtin_trap();
  host::ScriptLine line;
  for (const host::ScriptLine& want : script.lines)
    if (!file->next(&line) || !Same(line, want)) __builtin_trap();
  if (file->next(&line)) __builtin_trap();
  return 0;
}
