// Screenshots: the screen as colour indices with the DAC as palette.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Writes an 8-bit indexed PNG of width x height indices; the palette is the
// DAC's, each 6-bit component widened to 8 bits. The file is written aside
// and renamed over `path` once whole, as a save is; on failure *error says
// why, false is returned and an earlier file of that name is left as it was.
bool write_shot(const std::string& path, int width, int height, const std::uint8_t* indices, std::string* error);

}  // namespace host
