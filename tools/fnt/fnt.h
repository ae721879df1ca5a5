// glyphster-fnt: the font tool's pieces. Every exporter takes a glyph set as
// the editor holds it, 256 records by code, with the options of the export
// (the colours among them, at 8 bits), and gives back the bytes of its file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/font_tail.h"
#include "core/glyph_record.h"
#include "core/picture_file.h"
#include "core/read_file.h"
#include "core/png_write.h"

namespace fnt {

constexpr const char* kProgram = "glyphster-fnt";

// Exit statuses: 1 for a failed command, 2 for a command line that makes no sense.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// One line "glyphster-fnt: MESSAGE" on stderr, then exit with `status`.
[[noreturn]] void Fail(int status, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// While it lives, what is written on stderr goes nowhere (a library's
// chatter); Fail's one line still reaches the real stderr.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;
};
// Appends printf-formatted text, however long, to *out.
void AppendF(std::string* out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// A glyph set read from a font file or being cut; owns its records.
struct GlyphSet {
  unsigned char pal[256 * 3] = {};
  core::Sprite* fonts[256] = {};
  core::FontTail tail;       // the set's settings and characters
  std::string tail_damage;   // why the file's tail was not used, when it was damaged
  GlyphSet() = default;
  GlyphSet(const GlyphSet&) = delete;
  GlyphSet& operator=(const GlyphSet&) = delete;
  ~GlyphSet();
};

inline int Width(const core::Sprite* s) { return s[0]; }
inline int Height(const core::Sprite* s) { return s[1]; }
inline const unsigned char* Pixels(const core::Sprite* s) { return s + 2; }
// A slot holds a glyph when its record has columns (as the editor's viewer
// counts them); a glyph of no rows is a blank of that width.
inline bool IsGlyph(const core::Sprite* s) { return s && s[0] != 0; }

// One glyph of an export: its record and the characters it stands for.
struct Glyph {
  const core::Sprite* record = nullptr;  // never null; an empty slot's record has no columns
  // What it stands for: one character, several (each mapped to it where the
  // format can, a copy of it where it cannot), or none (slot 0 of a set
  // without a tail, a slot given none), which the formats keyed by Unicode
  // leave out.
  std::vector<char32_t> chars;
  int code = 0;       // its slot in its set
  int baseline = -1;  // its set's baseline, rows from its top; -1: its height
};
// What an export writes: the first set's 256 slots (glyphs[c] is slot c),
// then the glyphs of each later set whose characters the sets before it
// lack, and the first set's settings (its name, its metadata).
struct Font {
  std::vector<Glyph> glyphs;
  core::FontTail settings;
};
// The export of one set.
Font FontOf(const GlyphSet& set);
// A set's glyphs merged into `font` by character: a character the font has
// already keeps its glyph; a glyph whose characters are all there is left
// out, one with some of them joins with the others. The characters drawn
// differently from the glyph kept, in *differ.
void MergeInto(Font* font, const GlyphSet& set, std::vector<char32_t>* differ);

struct ExportOptions {
  int spacing = 1;       // columns added to each glyph's width for its advance
  int baseline = -1;     // rows from a glyph's top to the baseline; -1: its height
  std::string name;      // font name (bdf, bmfont) or C identifier stem (c)
  int scale = 2;         // png: glyph zoom
  std::string page_file; // bmfont: the page's file name as the descriptor gives it
  bool colour = false;   // ttf, woff2: colour layers (COLR and CPAL)
  std::string palette;   // the picture whose colours `rgb` holds; empty: the set's widened
  // The colours as 8-bit red, green, blue: the set's palette widened, or a
  // picture's own palette.
  std::array<unsigned char, 256 * 3> rgb{};
  std::int64_t modified = 0;  // ttf, woff2, otb: the font's date, seconds since 1970
};

// Rows from a glyph's top to its baseline: the command line's, else its
// set's, else its height.
inline int Baseline(const Glyph& g, const ExportOptions& o) {
  return o.baseline >= 0 ? o.baseline : g.baseline >= 0 ? g.baseline : Height(g.record);
}
// The font's family name: its set's family, else the font's name; its
// style: its set's, else "Regular".
std::string FamilyName(const Font& font, const ExportOptions& o);
std::string StyleName(const Font& font);
// The glyph of `cp`, or null.
const Glyph* GlyphOf(const Font& font, char32_t cp);

std::string ExportBdf(const Font& font, const ExportOptions& o);
std::string ExportPsf(const Font& font, const ExportOptions& o);
struct BmFont {
  std::string descriptor;  // the text file
  std::string page;        // the RGBA PNG it names
};
BmFont ExportBmfont(const Font& font, const ExportOptions& o);
std::string ExportPngSheet(const Font& font, const ExportOptions& o);
std::string ExportCHeader(const Font& font, const ExportOptions& o);
std::string ExportTtf(const Font& font, const ExportOptions& o);
std::string ExportWoff2(const Font& font, const ExportOptions& o);
std::string ExportOtb(const Font& font, const ExportOptions& o);
struct WebSpecimen {
  std::string font_file;  // the font's file name beside the page
  std::string woff2;
  std::string html;       // index.html
};
WebSpecimen ExportWeb(const Font& font, const ExportOptions& o);

// LÖVE's image font: the PNG, and the Lua call that loads it from
// `picture` with the glyph string of its glyphs in order.
std::string ExportImagefont(const Font& font, const ExportOptions& o);
std::string ImagefontCall(const Font& font, const ExportOptions& o, const std::string& picture);

// `render`: `text` (UTF-8; "\n" or a line feed starts a line) set in the
// font as an RGBA PNG, in the colours o.rgb, colour 0 transparent; a
// character the set lacks is a frame of the space's width.
std::string RenderText(const Font& font, const std::string& text, const ExportOptions& o);

// The PNG file of `image`; ends the command when it cannot be made.
std::string EncodePng(const core::PngImage& image, const core::PngCompression& compression);
// The RGBA pictures (the BMFont page, render): the Up filter at level 5, in
// strips on the machine's cores. On a page of 256 glyphs of 127 x 127
// (2048 x 2048) that encodes in 18 ms into 171 KB, where libpng's filter
// search at the default level took 128 ms for 178 KB; on one of 1024 x 512,
// 4 ms against 19 ms, 45 KB against 47 KB.
constexpr core::PngCompression kRgbaCompression{2, 5, true};

// `info`'s report: one line per glyph with its characters, a summary, the
// settings and what is wrong with a damaged tail.
std::string FormatInfo(const std::string& path, const GlyphSet& set);

// A file the command reads, and what to call it when an output would
// replace it ("the picture being cut").
struct Input {
  std::string path;
  std::string what;
};
// Writes each (path, bytes) through the editor's safe save: every new
// content to a new file in its path's folder, flushed, and only when all are
// whole each renamed over its path. False with *why at the first that fails,
// every old file then left as it was; and before anything is written, false
// when an output is one of the inputs (the same file under any name).
bool WriteOutputs(const std::vector<std::pair<std::string, std::string>>& files, const std::vector<Input>& inputs,
                  std::string* why);

// The name of a file the tool names itself (a BMFont page, the web
// specimen's font) from `stem`, a name of the user's, and `suffix`: control
// codes and double quotes, which the files that name it cannot hold, as
// '_', and the stem cut (whole UTF-8 characters) so that the name fits a
// folder's 255 bytes.
std::string DerivedFileName(const std::string& stem, const std::string& suffix);

// Reads the file at `path`, at most `most` bytes, through the bounded
// reader: a longer file is refused, or with `read_part` read that far only.
// Fails (status 1) with one line saying why it cannot.
void ReadInput(const std::string& path, std::size_t most, bool read_part, std::string* bytes);
// Reads the file as ReadInput does (refusing one longer than `most`), its
// first `header_bytes` judged first (with `context`): false, nothing more
// read, when `judge` refuses them.
bool ReadInputJudged(const std::string& path, std::size_t most, std::size_t header_bytes, core::HeaderJudge judge,
                     void* context, std::string* bytes);
// Reads a picture, a PNG by its signature else a PCX, as ReadInput does,
// and decodes it into *picture: its header is judged first, and one it
// refuses is read no further. What the decoder refuses is returned for the
// caller to word.
core::PictureRefusal ReadPicture(const std::string& path, const core::FormatLimits& limits, core::Picture* picture);
// The bytes of a picture file, for DecodePicture or DecodePictureRows: a
// refusal when its header rules the picture out (the rest is not read).
core::PictureRefusal ReadPictureBytes(const std::string& path, const core::FormatLimits& limits, std::string* bytes);

}  // namespace fnt
