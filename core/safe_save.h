// Replacing a file so that a failure never costs the old content.
#pragma once

#include <cstddef>
#include <string>

namespace machine {

// Writes `n` bytes to a new file created exclusively in the folder of
// `name`, flushes it to disk and renames it over `name`. A name that is a
// symbolic link replaces the file the link points to; an existing file keeps
// its permissions, and one that may not be written is not replaced. On any
// failure the new file is removed, the old one is left as it was, `why`
// (when given) says what went wrong, and the result is false.
bool replace_file_atomically(const char* name, const void* bytes, std::size_t n, std::string* why);

// A write beyond the process's file-size limit fails with EFBIG instead of
// killing the program with SIGXFSZ. Called by the save itself; harmless to
// call again.
void ignore_file_size_signal();

}  // namespace machine
