// Loading the UI font, "smalthin.fnt".
#include <cstring>
#include <string>

#include "LIBRARY/XLIB/xtext.h"
#include "editor/editor.h"
#include "core/console.h"
#include "platform/machine/datafiles.h"
#include "platform/machine/dosfiles.h"
#include "core/heap.h"

namespace {
constexpr const char* kUiFontName = "smalthin.fnt";
constexpr int kRecordBytes = 4096;
constexpr int kMaxRecord = kRecordBytes / 256;
}  // namespace

const char* CheckUiFont(const unsigned char* image) {
  const int height = image[2];
  if (height == 0) return "its character height is 0";
  // Every code must find its record inside the image: 256 records of at
  // most 16 bytes.
  const int record = height + (image[3] == 0 ? 1 : 0);
  if (record > kMaxRecord) return "its records are longer than 16 bytes";
  return nullptr;
}

void load_user_fonts() {
  std::string looked;
  const std::string path = machine::find_data_file(kUiFontName, &looked);
  if (path.empty()) machine::fail(1, "cannot find the UI font %s (looked in %s)", kUiFontName, looked.c_str());
  // A folder, a device or a pipe of that name is not read.
  const int f = machine::file_open(path.c_str(), 0);
  if (f < 0) machine::fail(1, "%s is not a usable UI font: it cannot be read as a file", path.c_str());
  newfnt = static_cast<unsigned char*>(machine::heap_alloc(kUiFontBytes));
  if (!newfnt) {
    machine::file_close(f);
    OutOfMemory("UI font");
  }
  // A file shorter than the image leaves the rest zero.
  std::memset(newfnt, 0, kUiFontBytes);
  const std::size_t got = machine::file_read(f, newfnt, kUiFontBytes);
  machine::file_close(f);
  const char* why = got < 4 ? "it is too short" : CheckUiFont(newfnt);
  if (why) machine::fail(1, "%s is not a usable UI font: %s", path.c_str(), why);
  x_text_init();
  x_register_userfont(newfnt);
  x_set_font(USER_FONT);
}
