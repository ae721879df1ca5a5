/*
 * Connects a Recorder to a C file: its two callbacks write and flush through file_, and failures
 * gather in failed_ until close() reports them. The callbacks hold this object's address, so it
 * must not move while the recorder is in use.
 */
#include "platform/host/recording_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/escape.h"

namespace host {

bool RecordingFile::open(const std::string& path, const std::string& start_file, std::string* error) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    *error = std::strerror(errno);
    return false;
  }
  path_ = path;
  recorder_ = std::make_unique<Recorder>(
      [this](const std::string& lines) {
        if (file_ && std::fwrite(lines.data(), 1, lines.size(), file_) != lines.size()) failed_ = true;
      },
      [this] {
        if (file_ && std::fflush(file_) != 0) failed_ = true;
      });
  // Has to be the first line written, since may_record_to knows an earlier recording by it.
  recorder_->comment(kRecordingHeader);
  // A session started with a file replays with the same file.
  if (!start_file.empty()) {
    const std::string named =
        start_file.find_first_of(" \t'\"\\$`") == std::string::npos ? start_file : "'" + start_file + "'";
    recorder_->comment("started with " + named + ": glyphster --headless --script FILE " + named);
  }
  recorder_->flush();
  return true;
}

void RecordingFile::close() {
  // Comes before fclose because the recorder may still hold key bytes, which the callback drops
  // once file_ is null.
  if (recorder_) recorder_->flush();
  if (!file_) return;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_) std::fprintf(stderr, "glyphster: the recording %s is incomplete\n", core::terminal_text(path_).c_str());
}

}  // namespace host
