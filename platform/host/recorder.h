// The session recorder: writes what the program was given as a script for
// the headless host (see script.h), so the session can be replayed.
#pragma once

#include <functional>
#include <string>

namespace host {

// The first line of every recording, after "# ".
constexpr const char kRecordingHeader[] = "glyphster session; replay with: glyphster --headless --script FILE";

// Whether `path` may be written as a recording: no file has that name, or
// it is an empty file, or an earlier recording (its first line is "# " and
// kRecordingHeader). False with *why otherwise, so that `--record` never
// destroys a picture or a font.
bool may_record_to(const std::string& path, std::string* why);

class Recorder {
 public:
  // Writes the script's lines through `write`, each line as it is known;
  // `flush` (may be empty) asks for what was written to be put in place.
  // (No stream: the browser build is smaller without the iostreams.)
  explicit Recorder(std::function<void(const std::string& lines)> write, std::function<void()> flush = {});

  // Key bytes as they were queued, one keystroke or one piece of typed text.
  // Bytes that follow each other without a wait or mouse line in between
  // share lines: a replay queues them together, which reads the same.
  void bytes(const std::string& bytes);
  // The pointer moved; (x, y) is the position the driver keeps.
  void mouse(int x, int y);
  // `retraces` passed before the next line is read; 0 writes nothing.
  void wait(long retraces);
  void comment(const std::string& text);
  // Writes out the bytes not yet written and flushes the stream.
  void flush();

 private:
  void end_run();

  std::function<void(const std::string&)> write_;
  std::function<void()> flush_;
  std::string run_;  // bytes not yet written
  bool dirty_ = false;
};

// The script lines that queue `bytes`: `key NAME [COUNT]` for named keys,
// `type TEXT` for printable characters, `byte N ...` for the rest.
std::string script_lines_for_bytes(const std::string& bytes);

}  // namespace host
