/*
 * Recognises input files by device and inode number, which are the same whichever path or link
 * leads there. Both note_input() forms add to one list through note(), and input_named() searches
 * it.
 */
#include "platform/machine/run_inputs.h"

#include <sys/stat.h>

#include <vector>

namespace machine {

namespace {
struct Input {
  dev_t device;
  ino_t inode;
  const char* what;
};
// Few: a file loaded again is the same input.
std::vector<Input> inputs;

// Only the pointer `what` is kept, so its text must outlive the list; the first text given for a
// file stays.
void note(const struct stat& st, const char* what) {
  for (const Input& in : inputs)
    if (in.device == st.st_dev && in.inode == st.st_ino) return;
  inputs.push_back({st.st_dev, st.st_ino, what});
}
}  // namespace

void note_input(const char* path, const char* what) {
  struct stat st {};
  if (::stat(path, &st) == 0) note(st, what);
}

void note_input(int fd, const char* what) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) note(st, what);
}

const char* input_named(const char* path) {
  struct stat st {};
  if (::stat(path, &st) != 0) return nullptr;
  for (const Input& in : inputs)
    if (in.device == st.st_dev && in.inode == st.st_ino) return in.what;
  return nullptr;
}

}  // namespace machine
