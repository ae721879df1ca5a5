// The help screen.
#include "editor/editor.h"

void InitHelp() {}
