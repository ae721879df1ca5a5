// DOS file handles over the host's files: open, read, write, seek, close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace machine {

// mode 0 reads, 1 creates or truncates for writing. A handle, or -1.
int file_open(const char* name, int mode);
// Bytes moved (short only at end of file or on error), 0 on error.
std::size_t file_read(int handle, void* buffer, std::size_t count);
std::size_t file_write(int handle, const void* buffer, std::size_t count);
// origin 0 start, 1 current, 2 end. New position, or -1.
long file_seek(int handle, long offset, int origin);
// 0, or -1.
int file_close(int handle);

// The name to open for one typed by the user: the name itself when such a
// file exists, else the one entry of its folder whose name differs only in
// letter case (old DOS pictures are often named in capitals), else the name
// unchanged.
std::string resolve_name(const char* typed);

}  // namespace machine
