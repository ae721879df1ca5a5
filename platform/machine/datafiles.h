// Where the program finds the files it ships with (the UI font).
#pragma once

#include <string>

namespace machine {

// Records the program's own path (argv[0] / the executable) and the
// installed data folder, both looked in after the current folder.
void set_program_location(const char* argv0, const char* installed_datadir);

// The path of the first of: NAME in the current folder, beside the program,
// in the installed data folder. Empty when none exists; `looked` then lists
// the folders tried, for the message.
std::string find_data_file(const char* name, std::string* looked);

}  // namespace machine
