// Reading a whole input file with a limit on its size: the one way both
// programs read the files they are given.
#pragma once

#include <cstddef>
#include <string>

namespace core {

// How a read ended. Every failure also comes with a few words in *why,
// such as "it is a folder" or "larger than 67108864 bytes".
enum class ReadResult {
  kRead,
  kCannotOpen,  // no such file, no permission, a link loop
  kNotAFile,    // a folder, a device, a pipe or a socket
  kTooLarge,    // longer than the limit (with Longer::kRefuse)
  kCannotRead,  // an error while reading
  kRefused,     // its first bytes judged it not worth reading (read_file_judged)
};

// Opens a file for reading without ever waiting (a pipe without a writer
// would) and without making a terminal the program's own, and keeps it only
// when it is a plain file: a device or a pipe may never end. The descriptor
// is left in blocking mode. -1 on failure, with the result in *result.
int open_for_reading(const char* name, ReadResult* result, std::string* why);

// What to do with a file longer than the limit.
enum class Longer {
  kRefuse,    // fail with kTooLarge, reading nothing when the size shows it
  kReadPart,  // read its first `most` bytes only
};

// Reads what is left of an open file (or pipe), at most `most` bytes, into
// *bytes: all of it up to its end, or nothing. Memory for the bytes comes
// from operator new, whose failure is the program's to handle. The
// descriptor stays open.
ReadResult read_open_file(int fd, std::size_t most, Longer longer, std::string* bytes, std::string* why);

// open_for_reading and read_open_file in one, closing the file again.
ReadResult read_file(const char* name, std::size_t most, Longer longer, std::string* bytes, std::string* why);

// A file whose first bytes tell whether the rest is worth reading, such as
// a picture's header giving its size: up to `header_bytes` of them are read
// first and handed to `judge` with the file's size; only when it agrees is
// the whole file read, as read_file does. When it does not, kRefused, and no
// more of the file was read.
using HeaderJudge = bool (*)(const unsigned char* header, std::size_t header_bytes, std::size_t file_bytes,
                             void* context);
ReadResult read_file_judged(const char* name, std::size_t most, std::size_t header_bytes, HeaderJudge judge,
                            void* context, std::string* bytes, std::string* why);

}  // namespace core
