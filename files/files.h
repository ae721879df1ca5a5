// The file-name prompt, font files and picture import.
#pragma once

#include "core/font_file.h"
#include "glyphs/glyphs.h"

void GetFile(const char* String, int Row, int Col, const char* ext);

// Commands.
void LoadPictureCommand();  // F2
void LoadFontCommand();     // F3
void SaveFontCommand();     // F4
void palette();

// Writes the glyph set and Pal to the named file, replacing it only once the
// new content is safely on disk. Whether it was saved.
bool SaveFontFile(const char* Filename);
// Reads the named file into Pal, the display palette and the glyph table,
// all or nothing. Null when loaded, else a few words saying why not.
const char* LoadFontFile(const char* Filename);
