#include "platform/host/recording_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/escape.h"

namespace host {

bool RecordingFile::open(const std::string& path, const std::string& start_file, std::string* error) {
  file_.open(path, std::ios::binary | std::ios::trunc);
  if (!file_) {
    *error = std::strerror(errno);
    return false;
  }
  path_ = path;
  recorder_ = std::make_unique<Recorder>(file_);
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
  if (recorder_) recorder_->flush();
  if (!file_.is_open()) return;
  file_.close();
  if (!file_) std::fprintf(stderr, "glyphster: the recording %s is incomplete\n", core::terminal_text(path_).c_str());
}

}  // namespace host
