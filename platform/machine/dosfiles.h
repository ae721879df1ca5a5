// DOS file handles over the host's files: open, read, write, seek, close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace machine {

// mode 0 reads, 1 creates or truncates for writing. A handle, or -1.
// Reading takes plain files only: a folder, a device or a pipe gives -1, as
// a pipe would keep the program waiting and a device may never end.
//
// Test builds: GLYPHSTER_CHANGE_ON_OPEN=NAME makes the first open of NAME
// for reading find it changed, as if someone had changed it since the
// command's test open: NAME is removed and GLYPHSTER_CHANGE_TO=PATH, when
// given and there, is moved to its place.
int file_open(const char* name, int mode);
// Whether `name` can be opened for reading: the test open a command makes
// of a typed name. Never waits, not even for a pipe that has no writer.
bool can_open_for_reading(const char* name);
// Bytes moved (short only at end of file or on error), 0 on error.
std::size_t file_read(int handle, void* buffer, std::size_t count);
std::size_t file_write(int handle, const void* buffer, std::size_t count);
// origin 0 start, 1 current, 2 end. New position, or -1.
long file_seek(int handle, long offset, int origin);
// 0, or -1.
int file_close(int handle);

// The host's name for a file named at a DOS prompt, the one place where a
// typed name meets the file system: its code page 437 characters as UTF-8
// and, when no file of that name exists, the one entry of its folder whose
// name differs only in letter case (old DOS pictures are often named in
// capitals). False for a name holding a code with no character (1 to 31,
// 127), which is no file's name.
bool host_file_name(const char* typed, std::string* host);

}  // namespace machine
