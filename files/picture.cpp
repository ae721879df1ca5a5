// Picture import and the palette bar.
#include "files/files.h"

void LoadPictureCommand() {}
void palette() {}
