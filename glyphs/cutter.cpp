// Drawing and capturing records, the character prompt and the manual cutter.
#include "glyphs/glyphs.h"

void PutSprite(std::int16_t, std::int16_t, std::uint16_t, const Sprite*) {}
void CaptureSprite(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint8_t) {}
void GrabSprite(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void ManualCutter() {}
