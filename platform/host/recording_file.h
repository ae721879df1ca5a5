// The file a window session is recorded into, as a script for the headless
// host.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/host/recorder.h"

namespace host {

class RecordingFile {
 public:
  // Creates `path` afresh and writes the recording's first lines (with the
  // file the session started with, when there is one); false with *error
  // (why the system refused) when it cannot.
  bool open(const std::string& path, const std::string& start_file, std::string* error);
  // The recorder writing into the file, or null when nothing is recorded.
  Recorder* recorder() { return recorder_.get(); }
  // Writes out the rest and closes the file; says on stderr when the file
  // could not be written whole. Again, it does nothing.
  void close();

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;  // a write or flush did not go through
  std::unique_ptr<Recorder> recorder_;
};

}  // namespace host
