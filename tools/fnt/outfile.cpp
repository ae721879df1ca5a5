// Reading inputs through the one bounded reader, writing outputs through the
// editor's safe save, and the one line of complaint.
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/console.h"
#include "core/glyph_table.h"
#include "core/pcx.h"
#include "core/read_file.h"
#include "core/safe_save.h"
#include "tools/fnt/fnt.h"

namespace fnt {

namespace {
// The real stderr while a QuietStderr lives, else -1.
int quieted_stderr = -1;

void RestoreStderr() {
  if (quieted_stderr < 0) return;
  std::fflush(stderr);
  dup2(quieted_stderr, 2);
  close(quieted_stderr);
  quieted_stderr = -1;
}

// Brotli, under the woff2 library, ends the program itself when memory runs
// out: an end from inside a quiet library says so in the tool's line.
void SayWhyTheLibraryEnded() {
  if (quieted_stderr < 0) return;
  RestoreStderr();
  std::fprintf(stderr, "%s: out of memory (compression)\n", core::program_name());
}
}  // namespace

QuietStderr::QuietStderr() {
  static const bool registered = std::atexit(SayWhyTheLibraryEnded) == 0;
  (void)registered;
  std::fflush(stderr);
  quieted_stderr = dup(2);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (quieted_stderr >= 0 && null >= 0) dup2(null, 2);
  if (null >= 0) close(null);
}

QuietStderr::~QuietStderr() { RestoreStderr(); }

void Fail(int status, const char* fmt, ...) {
  // Memory may run out inside a library kept quiet: the line is still said.
  RestoreStderr();
  va_list ap;
  va_start(ap, fmt);
  core::vfail(status, fmt, ap);
}

void AppendF(std::string* out, const char* fmt, ...) {
  va_list ap, again;
  va_start(ap, fmt);
  va_copy(again, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  if (n > 0) {
    const std::size_t at = out->size();
    out->resize(at + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out->data() + at, static_cast<std::size_t>(n) + 1, fmt, again);
    out->resize(at + static_cast<std::size_t>(n));
  }
  va_end(again);
}

GlyphSet::~GlyphSet() { core::ReleaseGlyphSlots(fonts); }

namespace {
// Fails (status 1) for a read that did not end in the bytes.
void FailUnread(const std::string& path, core::ReadResult r, const std::string& why) {
  if (r == core::ReadResult::kCannotOpen) Fail(kFailed, "cannot open %s: %s", path.c_str(), why.c_str());
  if (r != core::ReadResult::kRead) Fail(kFailed, "cannot read %s: %s", path.c_str(), why.c_str());
}
}  // namespace

void ReadInput(const std::string& path, std::size_t most, bool read_part, std::string* bytes) {
  std::string why;
  FailUnread(path,
             core::read_file(path.c_str(), most, read_part ? core::Longer::kReadPart : core::Longer::kRefuse, bytes,
                             &why),
             why);
}

core::PictureRefusal ReadPictureBytes(const std::string& path, const core::FormatLimits& limits, std::string* bytes) {
  std::string why;
  core::PictureRefusal refusal;
  const core::ReadResult r = core::read_picture_file(path.c_str(), core::kMaxPcxFileBytes, core::PictureFormat::kEither,
                                                     limits, bytes, &refusal, &why);
  if (r == core::ReadResult::kRefused) return refusal;
  FailUnread(path, r, why);
  return core::PictureRefusal{};
}

core::PictureRefusal ReadPicture(const std::string& path, const core::FormatLimits& limits, core::Picture* picture) {
  std::string bytes;
  if (core::PictureRefusal r = ReadPictureBytes(path, limits, &bytes)) return r;
  return core::DecodePicture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             core::PictureFormat::kEither, limits, picture);
}

bool ReadInputJudged(const std::string& path, std::size_t most, std::size_t header_bytes, core::HeaderJudge judge,
                     void* context, std::string* bytes) {
  std::string why;
  const core::ReadResult r = core::read_file_judged(path.c_str(), most, header_bytes, judge, context, bytes, &why);
  if (r == core::ReadResult::kRefused) return false;
  FailUnread(path, r, why);
  return true;
}

bool WriteOutputs(const std::vector<std::pair<std::string, std::string>>& files, const std::vector<Input>& inputs,
                  std::string* why) {
  // An output never replaces what the command reads.
  for (const auto& [path, bytes] : files)
    for (const Input& in : inputs) {
      std::error_code ec;
      if (std::filesystem::equivalent(path, in.path, ec)) {
        *why = path + " is " + in.what + "; write to another name";
        return false;
      }
    }
  // Every new content is whole on disk before any old file is replaced.
  std::vector<core::PendingFile> pending(files.size());
  auto discard_all = [&pending] {
    for (core::PendingFile& p : pending) core::discard(&p);
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string what;
    const auto& [path, bytes] = files[i];
    if (!core::write_aside(path.c_str(), bytes.data(), bytes.size(), &pending[i], &what)) {
      discard_all();
      *why = "cannot write " + path + " (" + what + ")";
      return false;
    }
  }
  std::string what;
  std::size_t failed = 0;
  if (!core::put_all_in_place(pending.data(), pending.size(), &failed, &what)) {
    discard_all();
    *why = "cannot write " + files[failed].first + " (" + what + ")";
    return false;
  }
  return true;
}

std::string DerivedFileName(const std::string& stem, const std::string& suffix) {
  constexpr std::size_t kMostNameBytes = 255;  // NAME_MAX of Linux's file systems
  std::string name;
  for (char c : stem) {
    const unsigned char u = static_cast<unsigned char>(c);
    name.push_back(u < 0x20 || u == 0x7F || c == '"' ? '_' : c);
  }
  const std::size_t room = kMostNameBytes > suffix.size() ? kMostNameBytes - suffix.size() : 0;
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    name.resize(cut);
  }
  return name + suffix;
}

}  // namespace fnt
