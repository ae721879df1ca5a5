// The glyph viewer.
#include "glyphs/glyphs.h"

void cur_fonts() {}
