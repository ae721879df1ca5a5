// The files a run reads its work from (the script, the file named on the
// command line, the UI font, the pictures and fonts loaded): what the run
// writes on its own account, a shot, must never replace one of them.
#pragma once

namespace machine {

// Notes the file `path` names now, or the file open on `fd`, as an input,
// told as `what` ("the script"). A name that names no file notes nothing.
void note_input(const char* path, const char* what);
void note_input(int fd, const char* what);
// What the file `path` names is, when it is one of the inputs under any name
// (a link, a hard link); null when it is none or no file is there.
const char* input_named(const char* path);

}  // namespace machine
