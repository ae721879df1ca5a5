// Font files: the F3 and F4 dialogues, the reader and the writer.
#include "files/files.h"

void LoadFontCommand() {}
void SaveFontCommand() {}
