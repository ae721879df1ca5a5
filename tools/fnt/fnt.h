// glyphster-fnt: the font tool's pieces. Every exporter takes a glyph set as
// the editor holds it, a palette of 256 red, green, blue entries (0 to 63)
// and 256 records by code, and gives back the bytes of its file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/glyph_record.h"

namespace fnt {

constexpr const char* kProgram = "glyphster-fnt";

// Exit statuses: 1 for a failed command, 2 for a command line that makes no sense.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// One line "glyphster-fnt: MESSAGE" on stderr, then exit with `status`.
[[noreturn]] void Fail(int status, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Appends printf-formatted text (at most 511 bytes a call) to *out.
void AppendF(std::string* out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// A glyph set read from a font file or being cut; owns its records.
struct GlyphSet {
  unsigned char pal[256 * 3] = {};
  Sprite* fonts[256] = {};
  GlyphSet() = default;
  GlyphSet(const GlyphSet&) = delete;
  GlyphSet& operator=(const GlyphSet&) = delete;
  ~GlyphSet();
};

inline int Width(const Sprite* s) { return s[0]; }
inline int Height(const Sprite* s) { return s[1]; }
inline const unsigned char* Pixels(const Sprite* s) { return s + 2; }
// A slot holds a glyph when its record has columns (as the editor's viewer
// counts them); a glyph of no rows is a blank of that width.
inline bool IsGlyph(const Sprite* s) { return s && s[0] != 0; }
// The formats keyed by Unicode leave out slot 0: code 0 is NUL there, no character.
inline bool HasCharacter(int code) { return code != 0; }

struct ExportOptions {
  int spacing = 1;       // columns added to each glyph's width for its advance
  int baseline = -1;     // rows from a glyph's top to the baseline; -1: its height
  std::string name;      // font name (bdf, bmfont) or C identifier stem (c)
  int scale = 2;         // png: glyph zoom
  std::string page_file; // bmfont: the page's file name as the descriptor gives it
};

// Rows from a glyph's top to its baseline.
inline int Baseline(const Sprite* s, const ExportOptions& o) { return o.baseline < 0 ? Height(s) : o.baseline; }

std::string ExportBdf(const unsigned char* pal, Sprite* const* fonts, const ExportOptions& o);
std::string ExportPsf(const unsigned char* pal, Sprite* const* fonts, const ExportOptions& o);
struct BmFont {
  std::string descriptor;  // the text file
  std::string page;        // the RGBA PNG it names
};
BmFont ExportBmfont(const unsigned char* pal, Sprite* const* fonts, const ExportOptions& o);
std::string ExportPngSheet(const unsigned char* pal, Sprite* const* fonts, const ExportOptions& o);
std::string ExportCHeader(const unsigned char* pal, Sprite* const* fonts, const ExportOptions& o);

// A PNG of 8-bit samples: channels 3 (RGB) or 4 (RGBA), rows top first.
std::string EncodePng(int width, int height, int channels, const std::vector<unsigned char>& samples);

// `info`'s report: one line per glyph and a summary.
std::string FormatInfo(const std::string& path, Sprite* const* fonts);

// Writes each (path, bytes) in turn through a new file in the path's folder,
// renamed over the path once it is whole on disk (the editor's safe save).
// False with *why naming the file at the first that fails: that one is left
// as it was, and so are those after it.
bool WriteOutputs(const std::vector<std::pair<std::string, std::string>>& files, std::string* why);

// Reads a whole file; false with *why.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* why);

}  // namespace fnt
