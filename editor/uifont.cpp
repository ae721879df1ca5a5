// Loading the UI font, "smalthin.fnt".
#include <cstdio>
#include <cstring>
#include <string>

#include "LIBRARY/XLIB/xtext.h"
#include "core/memory_use.h"
#include "core/read_file.h"
#include "editor/editor.h"
#include "core/console.h"
#include "platform/machine/datafiles.h"
#include "platform/machine/dosfiles.h"
#include "platform/machine/run_inputs.h"
#include "core/heap.h"

namespace {
constexpr const char* kUiFontName = "smalthin.fnt";
constexpr int kRecordBytes = 4096;
constexpr int kMaxRecord = kRecordBytes / 256;
constexpr std::size_t kHeaderBytes = 4;
}  // namespace

const char* CheckUiFont(const unsigned char* image, std::size_t size) {
  if (size < kHeaderBytes) return "it is too short";
  const int height = image[2];
  if (height == 0) return "its character height is 0";
  // Every code must find its record inside the image: 256 records of at
  // most 16 bytes.
  const int record = height + (image[3] == 0 ? 1 : 0);
  if (record > kMaxRecord) return "its records are longer than 16 bytes";
  // And inside the file: what the image holds behind the file's end is no
  // record of it.
  static char too_few[96];
  const std::size_t needed = kHeaderBytes + 256 * static_cast<std::size_t>(record);
  if (size < needed) {
    std::snprintf(too_few, sizeof too_few, "it is too short: 256 records of %d bytes need %zu bytes, it has %zu", record,
                  needed, size);
    return too_few;
  }
  return nullptr;
}

void load_user_fonts() {
  std::string looked;
  const std::string path = [&] {
    const core::MemoryUse use("UI font");
    return machine::find_data_file(kUiFontName, &looked);
  }();
  if (path.empty()) core::fail(1, "cannot find the UI font %s (looked in %s)", kUiFontName, looked.c_str());
  // A folder, a device or a pipe of that name is not read.
  const int f = machine::file_open(path.c_str(), 0);
  if (f < 0) core::fail(1, "%s is not a usable UI font: it cannot be read as a file", path.c_str());
  machine::note_input(f, "the UI font");
  std::string bytes;
  core::ReadResult read;
  {
    const core::MemoryUse use("UI font");
    read = core::read_open_file(f, kUiFontBytes, core::Longer::kReadPart, &bytes, nullptr);
  }
  machine::file_close(f);
  if (read != core::ReadResult::kRead)
    core::fail(1, "%s is not a usable UI font: it cannot be read as a file", path.c_str());
  newfnt = static_cast<unsigned char*>(core::heap_alloc(kUiFontBytes));
  if (!newfnt) core::OutOfMemory("UI font");
  // The image is always whole; a file shorter than it is refused below.
  std::memset(newfnt, 0, kUiFontBytes);
  std::memcpy(newfnt, bytes.data(), bytes.size());
  const char* why = CheckUiFont(newfnt, bytes.size());
  if (why) core::fail(1, "%s is not a usable UI font: %s", path.c_str(), why);
  x_text_init();
  x_register_userfont(newfnt);
  x_set_font(USER_FONT);
}
