// The editor's global state: the box, the name typed last, the palette, the
// picture and the UI font image.
#include "editor/editor.h"

std::int16_t RecLength = 18;
std::int16_t RecWidth = 17;
std::int16_t RecType = 0;
std::uint8_t RecCol = 255;
std::int16_t x = 0, y = 0;
char filename[kFileNameBytes] = "";
unsigned char Pal[256 * 3] = {};
core::PLANAR_BITMAP* Pic = nullptr;
unsigned char* newfnt = nullptr;
