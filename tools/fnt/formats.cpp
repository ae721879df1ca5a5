// The table of export formats and the table of their options, and the texts
// made from them: the format lists of the usage line and the errors, and
// `export --help`.
#include "tools/fnt/formats.h"

#include <filesystem>
#include <optional>

#include "core/number.h"

namespace fnt {

namespace {

// Wraps the bytes of a format that makes a single file, so that it returns the same list of path
// and content as the formats that make two.
ExportFiles One(const std::string& out, std::string bytes) {
  ExportFiles files;
  files.emplace_back(out, std::move(bytes));
  return files;
}

ExportFiles WriteBdf(const Font& font, const ExportOptions& o, const std::string& out) {
  return One(out, ExportBdf(font, o));
}
ExportFiles WritePsf(const Font& font, const ExportOptions& o, const std::string& out) {
  return One(out, ExportPsf(font, o));
}
ExportFiles WritePng(const Font& font, const ExportOptions& o, const std::string& out) {
  return One(out, ExportPngSheet(font, o));
}
ExportFiles WriteC(const Font& font, const ExportOptions& o, const std::string& out) {
  return One(out, ExportCHeader(font, o));
}
ExportFiles WriteTtf(const Font& font, const ExportOptions& o, const std::string& out) {
  return One(out, ExportTtf(font, o));
}
ExportFiles WriteWoff2(const Font& font, const ExportOptions& o, const std::string& out) {
  return One(out, ExportWoff2(font, o));
}
ExportFiles WriteOtb(const Font& font, const ExportOptions& o, const std::string& out) {
  return One(out, ExportOtb(font, o));
}

ExportFiles WriteImagefont(const Font& font, const ExportOptions& o, const std::string& out) {
  return One(out, ExportImagefont(font, o));
}
// The call names the picture without its folder: for OUT "art/font.png" it loads "font.png".
std::string SayImagefont(const Font& font, const ExportOptions& o, const std::string& out) {
  return ImagefontCall(font, o, std::filesystem::path(out).filename().string());
}
ExportFiles WriteBmfont(const Font& font, const ExportOptions& options, const std::string& out) {
  // For OUT "fonts/big.fnt" the stem is "big" and the page "fonts/big_0.png", in the descriptor's
  // own folder. DerivedFileName may replace or cut characters of the stem, while the descriptor is
  // still written to OUT exactly as given.
  const std::filesystem::path p(out);
  // The page's name is the one the descriptor gives, whatever OUT holds.
  const std::filesystem::path page = p.parent_path() / DerivedFileName(p.stem().string(), "_0.png");
  // A copy, because the page's name has to be in the options before ExportBmfont writes the
  // descriptor that quotes it. The name goes in without its folder, since the two files lie side
  // by side.
  ExportOptions o = options;
  o.page_file = page.filename().string();
  BmFont bm = ExportBmfont(font, o);
  // The page first, so that the descriptor never names a page not yet there.
  ExportFiles files;
  files.emplace_back(page.string(), std::move(bm.page));
  files.emplace_back(out, std::move(bm.descriptor));
  return files;
}

// The font's file name is taken from the specimen and not made again here, because the page's CSS
// holds that same name; a different one on disk would leave the page without its font.
ExportFiles WriteWeb(const Font& font, const ExportOptions& o, const std::string& out) {
  WebSpecimen web = ExportWeb(font, o);
  // The font first, so that the page never names a font not yet there.
  ExportFiles files;
  files.emplace_back((std::filesystem::path(out) / web.font_file).string(), std::move(web.woff2));
  files.emplace_back((std::filesystem::path(out) / "index.html").string(), std::move(web.html));
  return files;
}

// At most one of the three member pointers that end a row is set, and it decides how ApplyOption
// stores the value: a number, a text or a switch. A low bound above the high one (1, 0) says that
// the option has no range, which Tail relies on. The default texts "1" and "2" of --spacing and
// --scale repeat the initial values in ExportOptions, so a change to either has to be made in both
// places.
constexpr OptionEntry kOptionTable[] = {
    {Opt::kSpacing, "--spacing", "N", 0, 255, "a glyph's advance is its width plus N", "1", nullptr, nullptr,
     &ExportOptions::spacing, nullptr, nullptr},
    {Opt::kBaseline, "--baseline", "N", 0, 255, "the baseline lies N rows below a glyph's top", nullptr,
     "the set's own (its tail's), else each glyph's height, so that glyphs stand on it", nullptr,
     &ExportOptions::baseline, nullptr, nullptr},
    {Opt::kName, "--name", "NAME", 1, 0, "the font's name", nullptr, "the name of OUT without extension", nullptr,
     nullptr, &ExportOptions::name, nullptr},
    {Opt::kScale, "--scale", "N", 1, 16, "each glyph pixel as N x N", "2", nullptr, nullptr, &ExportOptions::scale,
     nullptr, nullptr},
    {Opt::kColour, "--colour", nullptr, 1, 0,
     "colour layers (COLR and CPAL): each glyph in the colours it was cut in, colour 0 not drawn; programs without "
     "colour fonts draw the plain outline",
     nullptr, nullptr, nullptr, nullptr, nullptr, &ExportOptions::colour},
    {Opt::kPalette, "--palette", "PIC", 1, 0,
     "the colours at their full 8 bits from PIC, the picture (PCX or PNG) the set was cut from, instead of the "
     "set's 6-bit levels widened",
     nullptr, nullptr, "colours", nullptr, &ExportOptions::palette, nullptr},
};

// The options a format takes with no wording of its own: meaning and default stay null, and
// OptionHelp then falls back to the option's row in kOptionTable.
constexpr FormatOption kSpacing{Opt::kSpacing}, kBaseline{Opt::kBaseline}, kName{Opt::kName},
    kColour{Opt::kColour}, kPalette{Opt::kPalette};

// The order of the rows is the order of the formats in the help and in the lists of names. The ttf
// and woff2 rows take --palette only together with --colour, and OptionHelp joins such formats
// into one phrase just when no other format with the same meaning comes between them. A row that
// words an option differently, as psf does for --spacing, gets a separate group in that option's
// help.
constexpr Format kFormatTable[] = {
    {"bdf", "bdf",
     "BDF 2.1 for X11, FreeType and FontForge: ink (any colour but 0) as set bits, codes mapped to Unicode "
     "(registry ISO10646-1)",
     "BDF 2.1 for X11, FreeType, FontForge and Pillow: ink (any colour but 0) as set bits, codes mapped to "
     "Unicode, registry ISO10646-1.",
     {kSpacing, kBaseline, kName}, false, false, false, WriteBdf},
    {"psf", "psf",
     "PSF2 with a Unicode table for the Linux console: 256 glyphs at their codes in a cell as wide and high as "
     "the largest glyph",
     "PSF2 with a Unicode table for the Linux console (*setfont*(8)): 256 glyphs at their codes, in a cell "
     "as wide and high as its glyphs need; with the default baseline, the largest glyph's size, each glyph "
     "at the left and on the bottom row.",
     // The console's cells touch unless asked otherwise, as they always have.
     {{Opt::kSpacing, "0", "N blank columns at the right of the cell"}, kBaseline}, true, false, false, WritePsf},
    {"bmfont", "fnt",
     "AngelCode BMFont text descriptor OUT and one RGBA page beside it, OUT's name without extension plus _0.png, "
     "with the glyphs in their own colours and colour 0 transparent",
     "An AngelCode BMFont text descriptor _OUT_ and one RGBA page beside it, named as _OUT_ without its "
     "extension plus *\\_0.png*, with the glyphs in their own colours and colour 0 transparent (libGDX, "
     "raylib, Godot). In the page's name a control code or a double quote becomes *\\_* and a long name is "
     "cut to fit 255 bytes, so that the descriptor names the page as it is on disk.",
     {kSpacing, kBaseline, kName, kPalette}, false, false, false, WriteBmfont},
    {"png", "png", "a preview sheet of every glyph in its colours, labelled with its code",
     "A preview sheet of every glyph in its colours, labelled with its code: an indexed PNG of the colours "
     "it shows (RGB when they are more than 256).",
     {{Opt::kScale}, kPalette}, true, false, false, WritePng, nullptr, true},
    {"c", "h", "a C header with the palette and each glyph's size and pixels",
     "A C header (C89 or C++): _NAME_\\_glyphs[256] with each glyph's width, height and pixels, and "
     "_NAME_\\_palette[256][3].",
     {{Opt::kName, nullptr, "the stem of the header's identifiers"}, kPalette}, true, false, false, WriteC, nullptr, true},
    {"ttf", "ttf",
     "TrueType outlines for game engines, desktop programs and the web: each glyph's ink along its pixel edges, "
     "one font pixel a whole number of font units",
     "TrueType outlines for game engines, desktop programs and the web: each glyph's ink traced along its "
     "pixel edges into contours, one font pixel a whole number of font units, with a *.notdef* glyph. A "
     "*prep* program (dropout control) and a *gasp* table make FreeType draw it exactly at the native size "
     "and its multiples hinted in monochrome, light-hinted or unhinted.",
     {kSpacing, kBaseline, kName, kColour, {Opt::kPalette, nullptr, nullptr, Opt::kColour}}, false, false, true,
     WriteTtf},
    {"woff2", "woff2", "the TrueType font compressed for the web",
     "The TrueType font compressed for the web with Google's woff2 library. A set that compresses more "
     "than 100 times (a sheet of checkerboards) gets a private data block of zeros, so that the browsers' "
     "sanitizer takes it as plausible.",
     {kSpacing, kBaseline, kName, kColour, {Opt::kPalette, nullptr, nullptr, Opt::kColour}}, false, false, true,
     WriteWoff2},
    {"otb", "otb", "an OpenType bitmap font (one strike, no outlines) for GTK/Pango and terminals",
     "An OpenType bitmap font, one strike at the native size and no outlines, with the TrueType font's "
     "character map and metrics, for GTK's Pango and for terminals.",
     {kSpacing, kBaseline, kName}, false, false, true, WriteOtb},
    {"web", "",
     "OUT is a folder: a specimen page OUT/index.html with the font as OUT/NAME.woff2 (in colour when the glyphs "
     "use more than one ink colour), every glyph at 1 to 4 times the native size, an editable sample line and "
     "the CSS to copy",
     "_OUT_ is a folder: a specimen page _OUT_/index.html and the font beside it as _OUT_/_NAME_.woff2 (of "
     "_NAME_ its letters, digits, *-*, *\\_* and *.*, any other character as *\\_*, cut to fit 255 bytes), "
     "in colour when the glyphs use more than one ink colour; a folder it makes is taken away again when "
     "the export fails. The page shows every glyph at 1 to 4 times the native size, an editable sample "
     "line and the CSS *@font-face* lines to copy.",
     {kSpacing, kBaseline, kName, kPalette}, false, true, true, WriteWeb},
    {"imagefont", "png",
     "a LOVE image font: one row of the glyphs in their colours between separator columns, colour 0 "
     "transparent; prints the love.graphics.newImageFont call with its glyph string",
     "A LÖVE image font: a PNG of one row of every glyph with a character, in code order and in its "
     "colours on the baseline, colour 0 transparent, with a column of a separator colour before the first "
     "glyph and after each (a colour index and a colour no glyph uses). The command prints the call that "
     "loads it, with the glyph string in the same order: *love.graphics.newImageFont(\"font.png\", \" "
     "!\\\\\"#...\", 1)*. Cut again with a *love:* band of that string, a set whose glyphs are all as high "
     "gives the same records.",
     {{Opt::kSpacing, nullptr, "the extra spacing the printed call passes: a glyph's advance is its width plus N"},
      kBaseline, kPalette},
     false, false, false, WriteImagefont, SayImagefont},
};

// `last` stands before the final item in place of `separator`: three items a, b, c with ", " and "
// and " give "a, b and c", two give "a and b". One item comes back bare, and no items give an
// empty string.
std::string Join(const std::vector<std::string>& items, const char* separator, const char* last) {
  std::string s;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) s += i + 1 == items.size() ? last : separator;
    s += items[i];
  }
  return s;
}

// The bracketed end of an option's help. --spacing with default "1" gives " (0 to 255, default
// 1)"; --name has no range and gives " (default: the name of OUT without extension)"; --colour has
// neither and gives nothing. `fallback` is the caller's choice, since a format may replace the
// option's default; the option's `unset` text is used when it is null.
std::string Tail(const OptionEntry& option, const char* fallback) {
  std::string range, value;
  if (option.value && option.lo <= option.hi) range = std::to_string(option.lo) + " to " + std::to_string(option.hi);
  if (fallback) value = fallback;
  else if (option.unset) value = option.unset;
  if (range.empty() && value.empty()) return "";
  if (range.empty()) return " (default: " + value + ")";
  return " (" + range + (value.empty() ? "" : ", default " + value) + ")";
}

// The option's line of the help: which formats take it and what it does to
// each, with its range and default.
std::string OptionHelp(const OptionEntry& option) {
  // The formats for which the option means the same and has the same default; they share one
  // phrase of the help. `last_with` is the condition of the format added last, which tells whether
  // the next one can join its name.
  struct Group {
    const char* meaning;
    const char* fallback;
    std::vector<std::string> names;
    Opt last_with = Opt::kNone;
  };
  std::vector<Group> groups;
  for (const Format& f : Formats()) {
    const FormatOption* taken = TakesOption(f, option.id);
    if (!taken) continue;
    // The format's own wording and default win over the option's, each on its own: psf replaces
    // both for --spacing, while imagefont replaces the meaning and keeps the default "1".
    const char* meaning = taken->meaning ? taken->meaning : option.meaning;
    const char* fallback = taken->fallback ? taken->fallback : option.fallback;
    Group* g = nullptr;
    // Compared by content, since equal literals need not share an address. A null default is
    // compared as an empty string, because std::string cannot be built from null.
    for (Group& k : groups)
      if (std::string(k.meaning) == meaning && (k.fallback ? std::string(k.fallback) : "") == (fallback ? fallback : ""))
        g = &k;
    // The pointer is good for this pass alone: a later emplace_back may move the groups, so the
    // next format searches again.
    if (!g) g = &groups.emplace_back(Group{meaning, fallback, {}});
    // Formats next to each other that take it with the same other option:
    // "ttf and woff2 with --colour".
    const std::string with = taken->only_with == Opt::kNone ? "" : std::string(" with ") + [&] {
      // Turns the id of the required option into its flag for the suffix, such as " with
      // --colour".
      for (const OptionEntry& o : Options())
        if (o.id == taken->only_with) return o.flag;
      return "";
    }();
    // An equal `last_with` guarantees that the previous name ends in this same suffix, so it can
    // be cut off by length. "ttf with --colour" becomes "ttf", then "ttf and woff2 with --colour".
    // A third such format would first turn the earlier " and " into a comma: "ttf, woff2 and x
    // with --colour".
    if (!with.empty() && g->last_with == taken->only_with && !g->names.empty()) {
      std::string& prev = g->names.back();
      prev.erase(prev.size() - with.size());
      const std::size_t and_at = prev.find(" and ");
      if (and_at != std::string::npos) prev.replace(and_at, 5, ", ");
      prev += " and " + std::string(f.name) + with;
    } else {
      g->names.push_back(f.name + with);
    }
    g->last_with = taken->only_with;
  }
  // When the groups agree on range and default, these are printed once at the end, as for --name.
  // For --spacing they differ, psf having 0 and the others 1, so each group carries its own. With
  // no groups the loop does not run and groups[0] is not touched.
  bool same_tail = true;
  for (const Group& g : groups) same_tail = same_tail && Tail(option, g.fallback) == Tail(option, groups[0].fallback);
  std::string text;
  for (const Group& g : groups) {
    if (!text.empty()) text += "; ";
    text += Join(g.names, ", ", ", ") + ": " + g.meaning;
    if (!same_tail) text += Tail(option, g.fallback);
  }
  if (same_tail && !groups.empty()) text += Tail(option, groups[0].fallback);
  std::string head = std::string("  ") + option.flag;
  if (option.value) head += std::string(" ") + option.value;
  return HelpLines(head + "  ", 18, text);
}

}  // namespace

// The longest line that wrapping aims at, counted in bytes and without the newline.
constexpr int kHelpWidth = 79;

// Lays out `text` after `head`, breaking at spaces, with later lines starting at `indent`. A head
// longer than the indent is kept whole and shifts just the first line. Empty text still gives the
// padded head and a newline.
std::string HelpLines(const std::string& head, std::size_t indent, const std::string& text) {
  std::string out = head, line;
  if (out.size() < indent) out.resize(indent, ' ');
  std::size_t column = out.size();
  std::size_t i = 0;
  bool first = true;
  while (i < text.size()) {
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(i, end - i);
    // The 1 is the space before the word: at column 70 a word of 8 bytes ends at 79 and stays, one
    // of 9 goes to the next line. The first word of a line is exempt, so a word too long for any
    // line runs over the width instead of leaving a blank line before it.
    if (!first && column + 1 + word.size() > kHelpWidth) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
      first = true;
    }
    if (!first) out += ' ', ++column;
    out += word;
    column += word.size();
    first = false;
    // Steps over the space. After the last word this is past the end of the text, which ends the
    // loop.
    i = end + 1;
  }
  return out + "\n";
}

// Both tables are constants that last as long as the program, so pointers into them from
// FindOption, FindFormat and TakesOption may be kept.
std::span<const OptionEntry> Options() { return kOptionTable; }
std::span<const Format> Formats() { return kFormatTable; }

// The flag has to match whole, dashes and case included; an unknown one gives null.
const OptionEntry* FindOption(const std::string& flag) {
  for (const OptionEntry& o : Options())
    if (flag == o.flag) return &o;
  return nullptr;
}

const Format* FindFormat(const std::string& name) {
  for (const Format& f : Formats())
    if (name == f.name) return &f;
  return nullptr;
}

// Gives the format's own entry for the option, which may carry a different meaning, default or
// condition, or null when the format does not take it. An entry with the id kNone matches nothing,
// so asking for kNone gives null too.
const FormatOption* TakesOption(const Format& f, Opt id) {
  for (const FormatOption& o : f.options)
    if (o.id != Opt::kNone && o.id == id) return &o;
  return nullptr;
}

std::string FormatNames(const char* separator, const char* last) {
  return NamesWhere([](const Format&) { return true; }, separator, last);
}

// `pick` is a plain function pointer, so a lambda passed here cannot capture anything. Names come
// in table order, and the text is empty when no format is picked.
std::string NamesWhere(bool (*pick)(const Format&), const char* separator, const char* last) {
  std::vector<std::string> names;
  for (const Format& f : Formats())
    if (pick(f)) names.push_back(f.name);
  return Join(names, separator, last);
}

// Stores one option's value through the row's member pointer, so an option of these three kinds
// needs no code of its own here. False comes back just for a number that parse_number does not
// accept, with *o left as it was; the caller has to report it. A text is stored unchecked, even
// when empty, and a switch ignores `value`.
bool ApplyOption(const OptionEntry& option, const std::string& value, ExportOptions* o) {
  if (option.number) {
    // The row's own bounds go to the parser, so the range in the help and the one enforced come
    // from the same two fields.
    const std::optional<long> n = core::parse_number(value, option.lo, option.hi, core::NumberForm::kLooseDecimal);
    if (!n) return false;
    // The cast loses nothing, as the highest bound of a numeric option in the table is 255.
    o->*option.number = static_cast<int>(*n);
  } else if (option.text) {
    o->*option.text = value;
  } else if (option.on) {
    o->*option.on = true;
  }
  return true;
}

// The lists of formats are drawn from the flags in the table, so a new row shows up in them by
// itself; the prose around them is fixed and has to be kept true by hand.
std::string ExportHelp() {
  std::string h = "usage: glyphster-fnt export FONT.fnt [FONT.fnt...] --format F -o OUT [OPTIONS]\n\nFormats:\n";
  // Summaries align at column 11, which fits names of up to seven letters. "imagefont" makes a
  // head of 13, so its first line starts two columns later than the lines below it.
  for (const Format& f : Formats()) h += HelpLines(std::string("  ") + f.name + "  ", 11, f.summary);
  h += "\n";
  // With an empty head and no indent, HelpLines serves as a plain paragraph wrapper. The format
  // list here comes out as "ttf, woff2, otb, web".
  h += HelpLines("", 0,
               "Native size (" + NamesWhere([](const Format& f) { return f.sized; }, ", ", ", ") +
                   "): the font's em is its line, from the highest glyph top to the lowest glyph bottom, so at a "
                   "font size of that many pixels (the set's pixel size, as BDF gives it) one font pixel is one "
                   "screen pixel. Whole multiples of the native size stay crisp; other sizes blur. The otb strike "
                   "is at the native size only.");
  h += "\nOptions:\n";
  h += HelpLines("  -o OUT  ", 18,
               "the file to write (for " + NamesWhere([](const Format& f) { return f.folder; }, ", ", " and ") +
                   ", the folder)");
  h += HelpLines("  --format F  ", 18, "one of " + FormatNames(", ", ", "));
  for (const OptionEntry& o : Options()) h += OptionHelp(o);
  // This option has no row in kOptionTable, so OptionHelp does not cover it and its line is
  // written out here, as are those of -o and --format.
  h += HelpLines("  --ignore-tail  ", 18,
                 "read the font file without its tail (its settings), as an older reader does, when the tail is "
                 "damaged");
  h += "\n";
  h += HelpLines("", 0,
                 "Defaults: a set's own settings (glyphster-fnt set) come before those above: its spacing, its "
                 "name and its baseline; an option given here wins. Each glyph is mapped to every character of its "
                 "slot, as the file's tail gives them (code page 437 without one), and the set's name, version, "
                 "designer, copyright and licence go into each format's own fields.");
  h += "\n";
  // The formats picked by `by_slot` are named here as "png and c".
  h += HelpLines("", 0,
                 "Several font files are merged by character into one font: the first file that has a character "
                 "gives its glyph, and a later file that draws one differently is named on stderr, once. The "
                 "colours and settings are the first file's. " +
                     NamesWhere([](const Format& f) { return f.by_slot; }, ", ", " and ") +
                     " show one set's slots and take one file.");
  h += "\n";
  // The same flag is read both ways, so each format appears in exactly one of the two lists: "psf,
  // png and c" keep slot 0 and the rest leave it out.
  h += HelpLines("", 0,
               "Slot 0 is left out of " + NamesWhere([](const Format& f) { return !f.keeps_slot0; }, ", ", " and ") +
                   " unless the tail gives it a character: code 0 is NUL in Unicode, not a character. " +
                   NamesWhere([](const Format& f) { return f.keeps_slot0; }, ", ", " and ") + " keep it.");
  return h;
}

}  // namespace fnt
