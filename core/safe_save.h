// Replacing a file so that a failure never costs the old content.
#pragma once

#include <cstddef>
#include <string>

namespace core {

// Writes `n` bytes to a new file created exclusively in the folder of
// `name`, flushes it to disk and renames it over `name`. A name that is a
// symbolic link replaces the file the link points to; an existing file keeps
// its permissions, and one that may not be written (no write permission for
// anyone, or none for this user) is not replaced. On any failure the new
// file is removed, the old one is left as it was, `why` (when given) says
// what went wrong, and the result is false.
bool replace_file_atomically(const char* name, const void* bytes, std::size_t n, std::string* why);

// The same in two steps, for several files that are to change together: each
// new content is written aside and flushed first, and only when all are whole
// are they renamed into place.
//
// While a new file waits for its rename, SIGINT, SIGTERM, SIGHUP and SIGQUIT
// remove it before the program ends as the signal would have ended it.
struct PendingFile {
  std::string target;  // the file to replace (links followed)
  std::string temp;    // the new content, beside it; empty when none
  std::string folder;
};
// Writes the new content of `name` aside. False with `why` when it cannot;
// nothing is then left behind.
bool write_aside(const char* name, const void* bytes, std::size_t n, PendingFile* pending, std::string* why);
// Renames the new content over its target. False with `why` when the rename
// fails; the new content is then removed.
bool put_in_place(PendingFile* pending, std::string* why);
// Renames `n` new contents over their targets together: a handled signal
// ends the program before the first rename or after the last. False with
// `why` and the failing file's index in *failed_at (when given) when a rename
// fails; that and the later new contents are removed.
bool put_all_in_place(PendingFile* files, std::size_t n, std::size_t* failed_at, std::string* why);
// Removes a new content that is not to be used.
void discard(PendingFile* pending);

// A folder about to be made to hold the files about to be written: until
// keep_made_folder(), an end of the program (a handled signal, or exit when
// memory runs out) removes it once the new files are gone, when it is empty.
void note_made_folder(const std::string& folder);
void keep_made_folder();

// A write beyond the process's file-size limit fails with EFBIG instead of
// killing the program with SIGXFSZ. Called by the save itself; harmless to
// call again.
void ignore_file_size_signal();

}  // namespace core
