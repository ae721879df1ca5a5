// The file-name prompt, font files and picture import.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "GAMEDEV/gamedev.h"
#include "core/font_file.h"
#include "glyphs/glyphs.h"

void GetFile(const char* String, int Row, int Col, const char* ext);

// Commands.
void LoadPictureCommand();  // F2
void LoadFontCommand();     // F3
void SaveFontCommand();     // F4
void palette();
// Which colours the loaded picture's pixels use.
extern bool PicColours[256];
// Loads a palette into the display with colour 255 white, as after every
// palette change; colour 0 is shown dark when the palette's is too light for
// the white box and texts, away from the colours `used` says are drawn.
void SetDisplayPalette(const unsigned char* pal, const bool* used);

// The status lines after a picture import and a font-file load, with the
// file's name.
constexpr const char* kPcxLoaded = "PCX file %s loaded                  ";
constexpr const char* kPngLoaded = "PNG file %s loaded                  ";
constexpr const char* kFontLoaded = "FONT File Loaded from %s        ";
// The page the editor sets up, and the largest picture it shows.
constexpr int kPageWidth = 320, kPageHeight = 240;
// The picture of the PCX file `name` (the host's name), within the page,
// or null with the message that refuses it ("BAD PCX FILE: ...", "PICTURE
// TOO LARGE: ...") in refused[0..room). Ends the program when memory runs
// out.
core::LINEAR_BITMAP* LoadPcxPicture(const std::string& name, unsigned char* pal, char* refused, std::size_t room);
// The same for a PNG file, its colours numbered into indices ("BAD PNG
// FILE: ...", "TOO MANY COLOURS: ...").
core::LINEAR_BITMAP* LoadPngPicture(const std::string& name, unsigned char* pal, char* refused, std::size_t room);
// Shows a decoded picture as an import does: it becomes Pic (Image is
// released), its palette `loaded` goes to Pal and the display, the status
// line says `status`, the palette bar is drawn and the picture's page
// flipped into view.
void ShowPicture(core::LINEAR_BITMAP* Image, const unsigned char* loaded, const char* status);

// Writes the glyph set and Pal to the named file, replacing it only once the
// new content is safely on disk. Whether it was saved.
bool SaveFontFile(const char* Filename);
// Reads the named file into Pal, the display palette and the glyph table,
// all or nothing. Null when loaded, else a few words saying why not.
const char* LoadFontFile(const char* Filename);
// The two halves of that: reading and checking the whole file into a
// palette, 256 new records and the bytes after them (null, or why not;
// nothing kept then), and putting them into Pal, the display, the glyph
// table and FontTailBytes (*tail is left empty).
const char* ReadFontFile(const char* Filename, unsigned char* pal_out, core::Sprite** records_out,
                         std::vector<unsigned char>* tail_out);
void InstallFontSet(const unsigned char* pal, core::Sprite* const* records, std::vector<unsigned char>* tail);
// The bytes after the records of the font file loaded last (its settings,
// see core/font_tail.h), kept as they came, damaged or not, and written
// back behind the records by every save; empty until a file with a tail is
// loaded. The editor never reads them.
extern std::vector<unsigned char> FontTailBytes;

// The file named on the command line. ReadStartFile reads and checks it
// whole before the display opens: a PCX or PNG picture or a font file, told
// apart by its first bytes. False with *why, the message, when it cannot be
// loaded. ShowStartFile, once the editor has started, shows it as F2 or F3
// does, status line included.
bool ReadStartFile(const char* path, std::string* why);
void ShowStartFile();
