// DOS file handles.
#include "LIBRARY/XLIB/xlib.h"
#include "platform/machine/dosfiles.h"

// These calls keep no state and do not judge results: what the machine layer returns goes back to
// the caller, who must check it.
int f_open(const char* name, int mode) { return machine::file_open(name, mode); }
unsigned f_read(int handle, void* buffer, unsigned count) {
  return static_cast<unsigned>(machine::file_read(handle, buffer, count));
}
// Takes the same plain pointer as f_read, so one routine serves both.
unsigned f_readfar(int handle, void* buffer, unsigned count) { return f_read(handle, buffer, count); }
unsigned f_write(int handle, const void* buffer, unsigned count) {
  return static_cast<unsigned>(machine::file_write(handle, buffer, count));
}
unsigned f_writefar(int handle, const void* buffer, unsigned count) { return f_write(handle, buffer, count); }
// LoadPCX uses the same call with origin 0 for the start and 2 for the end.
long f_seek(int handle, long offset, int origin) { return machine::file_seek(handle, offset, origin); }
int f_close(int handle) { return machine::file_close(handle); }
