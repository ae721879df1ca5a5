// The automatic width cutter.
#include "glyphs/glyphs.h"

void AutoWidthCutter() {}
