// glyphster-fnt: the editor's glyph sets on the command line. `info` lists a
// font file, `cut` cuts whole bands of a picture in one go, `export` writes a
// set in the formats other programs read.
#include "core/escape.h"
#include "core/safe_save.h"
#include "core/console.h"
#include "core/widen.h"
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/memory_use.h"
#include "core/cp437.h"
#include "core/number.h"
#include "core/utf8.h"
#include "core/widen.h"
#include "tools/fnt/commands.h"
#include "tools/fnt/fnt.h"
#include "tools/fnt/formats.h"
#include "tools/fnt/import.h"

namespace fnt {

namespace {

// The usage lines, the export's with every format's name.
std::string UsageText() {
  // Put together at run time because the format names come from the table of formats; a format
  // added there shows up here without a change.
  return "usage: glyphster-fnt info FONT.fnt\n"
         "       glyphster-fnt cut PICTURE.pcx -o FONT.fnt [--into FONT.fnt] [--gap N] [--space N]\n"
         "                         [--columns N] [--codepage NAME] [--no-trim] [--no-fit-check]\n"
         "                         [--baseline N] [--dry-run] BAND...\n"
         "       glyphster-fnt set FONT.fnt [--baseline N] [--spacing N] [--name NAME] [--char SLOT=U+XXXX]\n"
         "                         [--family ...] [--licence SPDX] ... (see set --help)\n"
         "       glyphster-fnt export FONT.fnt [FONT.fnt...] --format " +
         FormatNames("|", "|") +
         " -o OUT [OPTIONS]\n"
         "       glyphster-fnt render FONT.fnt [FONT.fnt...] TEXT -o OUT.png [--scale N] [--spacing N] [--baseline N]\n"
         "                            [--palette PICTURE] [--size N]\n"
         "       glyphster-fnt import FONT -o OUT.fnt [--size N] [--range A-B] [--codepage NAME]\n"
         "       glyphster-fnt COMMAND --help\n"
         "       glyphster-fnt -h | --help | --version\n";
}

// The leading std::string gives the first + a string operand, as two literals cannot be added. 11
// is the length of "  export   " and "  import   ", the column where the descriptions start. What
// HelpLines returns has to end its last line, since the next command's line follows directly.
std::string Help() {
  return std::string(
             "glyphster-fnt: the glyph sets of glyphster's .fnt files on the command line.\n"
             "\n"
             "Commands:\n"
             "  info     list the glyphs of a font file, their characters and the set's settings\n"
             "  cut      cut bands of a PCX or PNG picture into glyphs in one go\n"
             "  set      write the set's settings: baseline, spacing, name, licence, characters\n") +
         HelpLines("  export   ", 11, "write a glyph set in another program's format: " + FormatNames(", ", " or ")) +
         "  render   set a text in a glyph set, as a PNG\n" +
         HelpLines("  import   ", 11, "make .fnt files of a font of another program: " + ImporterNames()) +
         "\n"
         "Exit status: 0 done, 1 the command failed (one line on stderr says why;\n"
         "nothing has been written), 2 a bad command line.\n";
}

constexpr const char* kInfoHelp =
    "usage: glyphster-fnt info FONT.fnt\n"
    "       glyphster-fnt info FONT [--size N] [--range A-B]\n"
    "\n"
    "Lists every glyph of the font file, one line each: its code, the Unicode\n"
    "code point and character of its slot (code page 437's unless the file's\n"
    "tail says otherwise), its width and its height in pixels, and the slot's\n"
    "further characters when it has several; then a summary and the set's\n"
    "settings. A slot counts as a glyph when its record has columns, as in the\n"
    "editor's viewer. A damaged tail is reported with the reason, the glyphs\n"
    "listed without it.\n"
    "\n"
    "FONT may also be a font of another program, as import reads it (see\n"
    "glyphster-fnt import --help; --size and --range as there): one line per\n"
    "glyph with its code point, character, bitmap size, left bearing, rows above\n"
    "the baseline and advance, then the font's names and metrics and what\n"
    "import makes of it.\n"
    "\n"
    "Options (a font of another program only):\n"
    "  --size N        OpenType: the strike, or the size the outlines are drawn at\n"
    "  --range A-B     only the characters A to B (65, 0x41 or U+0041)\n";

// @CODEPAGES@ is a marker that Cut replaces by the names of the code pages before printing. It
// must stay in the text exactly once and unbroken: Cut does not check whether it was found.
constexpr const char* kCutHelp =
    "usage: glyphster-fnt cut PICTURE.pcx -o FONT.fnt [--into FONT.fnt] [--gap N] [--space N]\n"
    "                         [--columns N] [--codepage NAME] [--no-trim] [--no-fit-check]\n"
    "                         [--baseline N] [--dry-run] BAND...\n"
    "\n"
    "Cuts glyphs out of a 256-colour PCX picture drawn on a colour-0 background,\n"
    "or out of a PNG (told apart by the file's first bytes), whose colours are\n"
    "numbered as the editor's F2 numbers them: transparency, or else the\n"
    "top-left pixel's colour, is colour 0.\n"
    "A BAND is Y:H:CHARS, X,Y:WxH:CHARS, love:CHARS or sfont:CHARS. CHARS is any\n"
    "UTF-8 text; quote it for the shell. No character may come twice. A\n"
    "character with a code page 437 code takes that code's slot, as the editor\n"
    "takes typed keys; any other character takes the lowest free slot (no glyph\n"
    "in it, no character of the cut needing it), and the font file's tail\n"
    "records it. In CHARS, \\u{HEX} is the\n"
    "character of that code point, \\x{HEX} the code page 437 code, \\\\ a\n"
    "backslash and \\s skips a place (a run, a cell, a glyph); an escape, a\n"
    "hyphen and a character make a range: \\u{20}-\\u{7E} is every printable\n"
    "ASCII character (a hyphen after a plain character is itself).\n"
    "\n"
    "Y:H:CHARS, a run band: in rows Y to Y+H-1 of the picture, every run of\n"
    "adjacent columns that hold ink (any colour but 0) in those rows, taken\n"
    "from left to right, becomes the glyph of the next character of CHARS: H\n"
    "rows high and as wide as the run, the same record the editor's F8 cut\n"
    "makes. The band must have exactly as many runs as CHARS has characters.\n"
    "\n"
    "X,Y:WxH:CHARS, a grid band: cells of W x H pixels from (X, Y), left to\n"
    "right, wrapping to the next row of cells (H lower) at the picture's right\n"
    "edge or after --columns cells; each character of CHARS takes the next\n"
    "cell, a space too. A glyph is its cell's ink columns (blank columns at its\n"
    "left and right dropped, all H rows kept); a cell without ink is a blank W\n"
    "columns wide. Ink on a cell's edge that goes on into the next cell refuses\n"
    "the cut, naming the cell and the cell sizes that fit the picture.\n"
    "\n"
    "love:CHARS, a LOVE image font: the glyphs between the columns of the\n"
    "separator colour (the top-left pixel's), each the picture's whole height.\n"
    "sfont:CHARS, an SFont sheet: the top row marks the gaps between glyphs (in\n"
    "the top-left pixel's colour, or the first colour but 0 of that row); each\n"
    "glyph is the columns between the marks, the rows below the top row.\n"
    "\n"
    "Options:\n"
    "  -o FILE         the font file to write (with --into, defaults to that file)\n"
    "  --into FILE     add the glyphs to this font file's set instead of starting\n"
    "                  with empty slots; its glyphs of the same codes are replaced\n"
    "  --gap N         run bands: runs at most N blank columns apart are one glyph,\n"
    "                  the blank columns inside it kept as colour 0 (0 to 127,\n"
    "                  default 0), so that \" and % cut whole\n"
    "  --space N       the set gets a space (code 32), a blank N columns wide (1 to\n"
    "                  127) and as high as the tallest band, unless a band cuts one\n"
    "  --columns N     grid bands: N cells a row, the next row again at X\n"
    "  --codepage NAME number the whole set by this 8-bit code page instead: each\n"
    "                  character takes its byte's slot, and every character must\n"
    "                  be in it; NAME is one of\n"
    "@CODEPAGES@"
    "  --no-trim       grid bands: every cell whole, W x H\n"
    "  --no-fit-check  grid bands: cut cells whose edges cross ink (box-drawing\n"
    "                  characters that join their neighbours) without refusing\n"
    "  --baseline N    the glyphs' baseline, N rows below their tops (0 to 255);\n"
    "                  by default the row below the lowest ink of the capital\n"
    "                  letters and digits cut. The set keeps it when its glyphs\n"
    "                  do not all stand on their bottom row, and render and the\n"
    "                  exports place the glyphs on it\n"
    "  --dry-run       print what each place of each band becomes (character,\n"
    "                  position, size) and write nothing\n"
    "  --ignore-tail   read --into's font file without its tail (its settings), as\n"
    "                  an older reader does, when the tail is damaged\n"
    "\n"
    "The font file gets the picture's palette, as when the editor saves after\n"
    "importing the picture. Nothing is written when any band fails.\n"
    "\n"
    "Examples: glyphster-fnt cut sheet.pcx -o font.fnt 0:16:ABCDEFGH 20:16:abcdefgh\n"
    "          glyphster-fnt cut sheet.png -o font.fnt --columns 16 '0,0:8x8:\\u{20}-\\u{7E}'\n"
    "          glyphster-fnt cut font.png -o font.fnt 'love: \\u{21}-\\u{7E}'\n";

constexpr const char* kRenderHelp =
    "usage: glyphster-fnt render FONT.fnt [FONT.fnt...] TEXT -o OUT.png [--scale N]\n"
    "                            [--spacing N] [--baseline N] [--palette PICTURE] [--size N]\n"
    "\n"
    "Sets TEXT in the font as a program using it would, so that spacing and\n"
    "baseline show before an export: each glyph at its advance (its width plus\n"
    "the spacing), all on one baseline as the exports place them; \\n (or a\n"
    "line feed) starts a new line one font height lower, \\\\ is a backslash.\n"
    "TEXT is UTF-8, each character drawn with the glyph its set maps it to\n"
    "(several font files are merged by character, as export merges them); a\n"
    "character the sets lack is drawn as the space's advance with a one-pixel\n"
    "magenta frame of its width. OUT.png is RGBA: the glyphs in their colours,\n"
    "colour 0 transparent.\n"
    "FONT may also be a font of another program (BDF, PCF, PSF, BMFont,\n"
    "OpenType), as import reads it: every character it has, at its own\n"
    "advances on its baseline (spacing 0 unless given).\n"
    "\n"
    "Options:\n"
    "  -o OUT.png      the picture to write\n"
    "  --size N        an outline font's size in pixels, or a bitmap font's strike\n"
    "  --scale N       each font pixel as N x N (1 to 16, default 1)\n"
    "  --spacing N     a glyph's advance is its width plus N (0 to 255; default\n"
    "                  the set's own, else 1)\n"
    "  --baseline N    the baseline lies N rows below a glyph's top (0 to 255;\n"
    "                  default the set's own, else each glyph's height, so\n"
    "                  that glyphs stand on it)\n"
    "  --palette PICTURE  the colours of this PCX or PNG picture (the one the set\n"
    "                  was cut from) at its full 8 bits, instead of the set's\n"
    "                  6-bit levels widened; a picture whose colours are not\n"
    "                  the set's is refused\n"
    "  --ignore-tail   read the font file without its tail (its settings), as an\n"
    "                  older reader does, when the tail is damaged\n";

// With a command the hint is "see glyphster-fnt cut --help"; with null, for errors before a
// command is known, "see glyphster-fnt --help". It exits with kUsage and does not return, so the
// code after a failed check may rely on that check.
[[noreturn]] void UsageError(const char* command, const std::string& message) {
  // The message may quote the command line: shown escaped.
  std::fprintf(stderr, "%s: %s (see %s%s%s --help)\n", kProgram, core::terminal_text(message).c_str(), kProgram,
               command ? " " : "", command ? command : "");
  std::exit(kUsage);
}

// The command's arguments: options with their values, and the rest in order.
struct Args {
  // In command-line order with the dashes kept in the name; a flag is stored with an empty value.
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> rest;
  // Noted without ending the parse; a command looks at it before asking for its files, so `cut
  // --help` works without a picture.
  bool help = false;
  // Null when the option was not given, and non-null for a flag, so presence is what callers test.
  // The pointer leads into `options` and holds as long as this Args does. Of a repeated option the
  // last value is returned, which is why Set walks `options` for --char.
  const std::string* Get(const std::string& name) const {
    const std::string* v = nullptr;
    for (const auto& [k, val] : options)
      if (k == name) v = &val;
    return v;
  }
};

// Options take a value, as "--name VALUE" or "--name=VALUE", except the
// `flags`, which stand alone; "--" ends them.
Args Parse(const char* command, int argc, char** argv, const std::vector<std::string>& known,
           const std::vector<std::string>& flags = {}, const std::vector<std::string>& repeatable = {}) {
  // main has already taken off the program and the command, so argv[0] here is the command's first
  // argument.
  Args a;
  bool options_over = false;
  for (int i = 0; i < argc; ++i) {
    std::string s = argv[i];
    // An empty word and a lone "-" are plain arguments. Any longer word starting with a dash is
    // taken for an option, so a text such as "-5" for render has to come after "--".
    if (options_over || s.size() < 2 || s[0] != '-') {
      a.rest.push_back(s);
      continue;
    }
    if (s == "--") {
      options_over = true;
      continue;
    }
    if (s == "--help" || s == "-h") {
      a.help = true;
      continue;
    }
    std::string value;
    bool has_value = false;
    const std::size_t eq = s.find('=');
    // Split at the first "=" and for long names only: "--char=65=U+0041" gives --char the value
    // "65=U+0041". "-o=x" stays whole and is then an unknown option.
    if (s.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = s.substr(eq + 1);
      s = s.substr(0, eq);
      has_value = true;
    }
    bool ok = false, flag = false;
    for (const std::string& k : known) ok = ok || k == s;
    for (const std::string& k : flags) flag = flag || k == s;
    if (!ok && !flag) UsageError(command, "unknown option '" + s + "'");
    if (flag && has_value) UsageError(command, s + " takes no value");
    // The next word is the value whatever it looks like, even with a dash in front: "--gap -1"
    // gets as far as Number, whose message names the range. Stepping i keeps the value from being
    // read as an argument of its own.
    if (!flag && !has_value) {
      if (i + 1 >= argc) UsageError(command, s + " needs a value");
      value = argv[++i];
    }
    // An empty output name names no file (it would fail only at the rename).
    if (s == "-o" && value.empty()) UsageError(command, "-o needs a file name");
    // Refused rather than letting the later one win. Options in `repeatable` are let through and
    // pile up in order.
    bool again = false;
    for (const std::string& k : repeatable) again = again || k == s;
    for (const auto& [k, v] : a.options)
      if (k == s && !again) UsageError(command, s + " given twice");
    a.options.emplace_back(s, value);
  }
  return a;
}

// `option` is just the start of the message, so ParseBand passes a whole phrase such as "band 1
// '0:x:A': H". The narrowing to int loses nothing, as the number lies between two ints.
int Number(const char* command, const std::string& option, const std::string& text, int lo, int hi) {
  const std::optional<long> n = core::parse_number(text, lo, hi, core::NumberForm::kLooseDecimal);
  if (!n) UsageError(command, option + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return static_cast<int>(*n);
}

// "out/font.png" gives "font". A path ending in a slash has no file name and gives an empty stem,
// which Export tests for.
std::string Stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// --size and --range of the commands that read fonts of other programs.
ImportRequest FontRequest(const char* command, const Args& a) {
  // An option the command did not list in Parse is not in `a`, so its default stays: render knows
  // no --range and therefore gets the full range. Size 0 stays for "not given", which is why
  // Number starts at 1.
  ImportRequest r;
  if (const std::string* v = a.Get("--size")) r.size = Number(command, "--size", *v, 1, 255);
  if (const std::string* v = a.Get("--range")) {
    if (!ParseRange(*v, &r)) UsageError(command, "--range takes A-B, code points as 65, 0x41 or U+0041");
  }
  return r;
}

int Info(int argc, char** argv) {
  const Args a = Parse("info", argc, argv, {"--size", "--range"});
  if (a.help) {
    std::fputs(kInfoHelp, stdout);
    return 0;
  }
  if (a.rest.size() != 1) UsageError("info", a.rest.empty() ? "no font file given" : "one font file at a time");
  // A .fnt gives one set, so sets[0] is the whole file. For a font of another program the sets its
  // import would make are loaded too, but the listing is made from `foreign`.
  std::vector<std::unique_ptr<GlyphSet>> sets;
  ForeignFont foreign;
  // With kReport a damaged tail does not end the command: LoadFont stores the reason in the set,
  // and FormatInfo prints it below the glyphs.
  if (LoadSets(a.rest[0], FontRequest("info", a), TailUse::kReport, &sets, &foreign))
    std::fputs(FormatForeignInfo(a.rest[0], foreign.font, foreign.plan).c_str(), stdout);
  else
    std::fputs(FormatInfo(a.rest[0], *sets[0]).c_str(), stdout);
  return 0;
}

int Import(int argc, char** argv) {
  const Args a = Parse("import", argc, argv, {"-o", "--size", "--range", "--codepage"});
  if (a.help) {
    std::fputs(ImportHelp().c_str(), stdout);
    return 0;
  }
  if (a.rest.size() != 1) UsageError("import", a.rest.empty() ? "no font given" : "one font at a time");
  ImportArgs args;
  args.font = a.rest[0];
  // There is no default output: the name has to be given, even though it could be derived from the
  // font's.
  const std::string* out = a.Get("-o");
  if (!out) UsageError("import", "no output given: -o OUT.fnt");
  args.output = *out;
  args.request = FontRequest("import", a);
  if (const std::string* cp = a.Get("--codepage")) {
    // Without --codepage the pointer stays null, which stands for code page 437's slots, so an
    // unknown name has to end here and not pass as "none given".
    args.request.page = core::codepage::Find(*cp);
    if (!args.request.page) UsageError("import", "unknown code page '" + *cp + "': " + core::codepage::Names());
  }
  return ImportCommand(args);
}

// Built at run time, with a line per entry of kTailTexts; Set takes its options from the same
// table, so the help and what is accepted stay together. 18 is the column the descriptions start
// in.
std::string SetHelp() {
  std::string h =
      "usage: glyphster-fnt set FONT.fnt [--baseline N] [--spacing N] [--name NAME] [--family ...]\n"
      "                         [--licence SPDX] [--char SLOT=U+XXXX] ... [--ignore-tail]\n"
      "\n"
      "Writes the set's own settings into the font file's tail, through a safe\n"
      "replace: its glyphs and palette stay byte for byte, the editor carries the\n"
      "tail through F3 and F4, and every export and render takes its defaults\n"
      "from it (an option on their command line still wins). Settings not given\n"
      "stay as they are; an empty text (or none for a number) takes one out.\n"
      "\n"
      "Options:\n";
  h += HelpLines("  --baseline N  ", 18,
                 "the baseline lies N rows below a glyph's top (0 to 255), for every export and render");
  h += HelpLines("  --spacing N  ", 18, "a glyph's advance is its width plus N (0 to 255)");
  for (const core::TailTextInfo& t : core::kTailTexts) {
    // The usual description is made from the label; the three tests below replace it where the
    // label alone says too little.
    std::string what = std::string("the font's ") + t.label;
    if (t.which == core::TailText::kLicence)
      what = "the licence as an SPDX identifier (OFL-1.1, CC-BY-4.0, MIT ...); its URL becomes SPDX's page for it "
             "unless --licence-url is given";
    if (t.which == core::TailText::kSample) what = "the sample text the specimen and font viewers show";
    if (t.which == core::TailText::kVersion) what = "the font's version, such as 1.002 (a number for the font's revision)";
    h += HelpLines(std::string("  --") + t.key + " TEXT  ", 18, what);
  }
  h += HelpLines("  --char SLOT=CHARS  ", 18,
                 "slot SLOT (0 to 255, or 0x00 to 0xff) stands for CHARS: U+XXXX or a character, several "
                 "separated by commas for one glyph of several characters (65=U+0041,U+0410,U+0391), nothing for "
                 "none; may be given again for other slots");
  h += HelpLines("  --ignore-tail  ", 18, "start from no settings: for a file whose tail is damaged");
  h += "\nExample: glyphster-fnt set font.fnt --baseline 7 --name \"Pixel Sans\" --licence OFL-1.1\n";
  return h;
}

// "U+0041,U+0410" or one character: the code points; false when not.
bool SlotCharacters(const std::string& spec, std::vector<char32_t>* out) {
  // An empty spec succeeds with no characters, so "--char 65=" leaves slot 65 standing for none.
  out->clear();
  if (spec.empty()) return true;
  std::size_t at = 0;
  char32_t cp = 0;
  // Tried before any splitting, so that a lone "," is the comma itself and not two empty items.
  // The second test makes sure the character is the whole spec.
  if (core::utf8::next(spec, &at, &cp) && at == spec.size()) {
    out->push_back(cp);
    return true;
  }
  // `<=` so that the place behind a trailing comma is still looked at as an item. For
  // "U+0041,U+0410" (13 bytes) the commas found are 6 and then the end, 13; from goes 0, 7, 14 and
  // the loop stops.
  for (std::size_t from = 0; from <= spec.size();) {
    const std::size_t comma = std::min(spec.find(',', from), spec.size());
    const std::string item = spec.substr(from, comma - from);
    at = 0;
    // More than two bytes are asked for, so a plain "U" is still the letter, while "U+" without
    // digits falls through and fails as two characters.
    if (item.size() > 2 && (item[0] == 'U' || item[0] == 'u') && item[1] == '+') {
      // The digits are read as hex by putting "0x" in front: "U+0041" becomes "0x0041", 65.
      // Surrogates, D800 to DFFF, are refused since they are no characters and UTF-8 cannot hold
      // them.
      const std::optional<long> n = core::parse_number("0x" + item.substr(2), 0, 0x10FFFF, core::NumberForm::kDecimalOrHex);
      if (!n || (*n >= 0xD800 && *n <= 0xDFFF)) return false;
      out->push_back(static_cast<char32_t>(*n));
    } else if (core::utf8::next(item, &at, &cp) && at == item.size()) {
      out->push_back(cp);
    } else {
      return false;
    }
    from = comma + 1;
  }
  // The number of characters is tested once at the end; on false, *out may hold some of them, so
  // callers must not use it.
  return out->size() <= core::kMaxSlotCharacters;
}

int Set(int argc, char** argv) {
  std::vector<std::string> known{"--baseline", "--spacing", "--char"};
  // Every text of a tail becomes an option by its key, so a new entry in kTailTexts is accepted
  // here without a change.
  for (const core::TailTextInfo& t : core::kTailTexts) known.push_back(std::string("--") + t.key);
  // --char alone may come again, once for each slot; a second --name, say, is refused by Parse.
  const Args a = Parse("set", argc, argv, known, {"--ignore-tail"}, {"--char"});
  if (a.help) {
    std::fputs(SetHelp().c_str(), stdout);
    return 0;
  }
  if (a.rest.size() != 1) UsageError("set", a.rest.empty() ? "no font file given" : "one font file at a time");
  SetRequest req;
  req.path = a.rest[0];
  req.ignore_tail = a.Get("--ignore-tail") != nullptr;
  // Walked in the order given, so that several --char reach req.chars in that order, those of one
  // slot too.
  for (const auto& [flag, value] : a.options) {
    // -1 lies outside 0 to 255 and so can mark a setting to be taken out, apart from one that was
    // not given at all.
    if (flag == "--baseline" || flag == "--spacing") {
      (flag == "--baseline" ? req.baseline : req.spacing) =
          value == "none" ? -1 : Number("set", flag, value, 0, 255);
    } else if (flag == "--char") {
      // The first "=" ends the slot, so the sign itself can be assigned: "61==" is slot 61 with
      // the character "=".
      const std::size_t eq = value.find('=');
      std::vector<char32_t> chars;
      const std::optional<long> slot = eq == std::string::npos
                                           ? std::nullopt
                                           : core::parse_number(value.substr(0, eq), 0, 255, core::NumberForm::kDecimalOrHex);
      // Without an "=" there is no slot, and the test stops before the characters are looked at.
      // The one message covers a bad slot, a bad character and too many of them.
      if (!slot || !SlotCharacters(value.substr(eq + 1), &chars))
        UsageError("set", "--char '" + value + "' is not SLOT=U+XXXX (a slot 0 to 255, characters U+XXXX or typed, " +
                              "at most " + std::to_string(core::kMaxSlotCharacters) + ")");
      req.chars.emplace_back(static_cast<int>(*slot), chars);
    } else if (flag != "--ignore-tail") {
      for (const core::TailTextInfo& t : core::kTailTexts) {
        if (flag != std::string("--") + t.key) continue;
        bool utf8 = true;
        char32_t cp = 0;
        // Goes through the text character by character up to the first bad one. An empty value
        // passes at once, as it must: it takes the text out of the tail.
        for (std::size_t at = 0; at < value.size() && utf8;) utf8 = core::utf8::next(value, &at, &cp);
        if (!utf8) UsageError("set", flag + " is not UTF-8 text");
        if (value.size() > core::kMaxTailText)
          UsageError("set", flag + " is " + std::to_string(value.size()) + " bytes long; it takes " +
                                std::to_string(core::kMaxTailText) + " at most");
        if (t.which == core::TailText::kLicence &&
            value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-+") !=
                std::string::npos)
          UsageError("set", "--licence takes an SPDX identifier, such as OFL-1.1, CC-BY-4.0 or MIT");
        req.texts.emplace_back(t.which, value);
      }
    }
  }
  // --ignore-tail says how to read and is no setting, so it alone is not enough. Parse lets it in
  // once at most, hence the count of 1 or 0.
  if (a.options.size() == (req.ignore_tail ? 1u : 0u)) UsageError("set", "nothing to set: give a setting");
  return SetCommand(req);
}

// "X,Y:WxH:CHARS" or "Y:H:CHARS": the numbers, then CHARS, colons included;
// or "love:CHARS", "sfont:CHARS".
Band ParseBand(std::size_t i, const std::string& b) {
  // Bands count from 1, as Cut passes the index in `rest`, where the picture is 0.
  const std::string what = "band " + std::to_string(i) + " '" + b + "'";
  // The words are looked for before the colons: "love:A:B" has two colons and would otherwise be
  // taken for Y:H:CHARS with a row "love".
  for (const auto& [prefix, kind] : {std::pair{"love:", BandKind::kImageFont}, std::pair{"sfont:", BandKind::kSfont}})
    if (b.rfind(prefix, 0) == 0) {
      Band band;
      band.text = b;
      band.kind = kind;
      band.chars = b.substr(std::strlen(prefix));
      return band;
    }
  // Just the first two colons divide, so CHARS may hold more: "0:16:A:B" is place "0", size "16"
  // and the characters "A:B". When the first is missing, c2 takes over its npos and one test
  // covers both.
  const std::size_t c1 = b.find(':'), c2 = c1 == std::string::npos ? c1 : b.find(':', c1 + 1);
  if (c2 == std::string::npos)
    UsageError("cut", what + " is not Y:H:CHARS, X,Y:WxH:CHARS, love:CHARS or sfont:CHARS");
  Band band;
  band.text = b;
  band.chars = b.substr(c2 + 1);
  const std::string place = b.substr(0, c1), size = b.substr(c1 + 1, c2 - c1 - 1);
  const std::size_t comma = place.find(',');
  // A comma in the place tells a grid band from a run band. For a run band the kind is left as
  // Band initialises it, and Cut counts on that being kRuns.
  if (comma == std::string::npos) {
    band.y = Number("cut", what + ": Y", place, 0, 65535);
    band.h = Number("cut", what + ": H", size, 1, core::kMaxSpriteSize);
    return band;
  }
  // For "0,0:8x8:AB" the size is "8x8", cut at the x into 8 and 8. A run band has no width, so it
  // never gets here.
  const std::size_t by = size.find('x');
  if (by == std::string::npos) UsageError("cut", what + " is not X,Y:WxH:CHARS");
  band.kind = BandKind::kGrid;
  band.x = Number("cut", what + ": X", place.substr(0, comma), 0, 65535);
  band.y = Number("cut", what + ": Y", place.substr(comma + 1), 0, 65535);
  band.w = Number("cut", what + ": W", size.substr(0, by), 1, core::kMaxSpriteSize);
  band.h = Number("cut", what + ": H", size.substr(by + 1), 1, core::kMaxSpriteSize);
  return band;
}

int Cut(int argc, char** argv) {
  const Args a = Parse("cut", argc, argv, {"-o", "--into", "--gap", "--space", "--columns", "--codepage", "--baseline"},
                       {"--no-trim", "--ignore-tail", "--no-fit-check", "--dry-run"});
  if (a.help) {
    std::string help = kCutHelp;
    // 11 is the length of the marker. The indent of 18 puts the names under the descriptions of
    // the other options.
    help.replace(help.find("@CODEPAGES@"), 11, HelpLines("", 18, core::codepage::Names()));
    std::fputs(help.c_str(), stdout);
    return 0;
  }
  if (a.rest.empty()) UsageError("cut", "no picture given");
  CutRequest req;
  req.picture = a.rest[0];
  if (const std::string* into = a.Get("--into")) req.into = *into;
  // -o wins over --into: with both, one file is read and the other written. With --into alone the
  // set is written back over the file it came from.
  if (const std::string* out = a.Get("-o")) req.output = *out;
  else if (!req.into.empty()) req.output = req.into;
  else UsageError("cut", "no output given: -o FONT.fnt");
  if (a.rest.size() < 2) UsageError("cut", "no band given: Y:H:CHARS, X,Y:WxH:CHARS, love:CHARS or sfont:CHARS");
  // From 1, as rest[0] is the picture. A band that cannot be read ends the command here, before
  // the picture is opened.
  for (std::size_t i = 1; i < a.rest.size(); ++i) req.bands.push_back(ParseBand(i, a.rest[i]));
  // An option for one kind of band is refused when no band of that kind was given; with mixed
  // bands it is accepted.
  bool runs = false, grid = false;
  for (const Band& b : req.bands) {
    runs = runs || b.kind == BandKind::kRuns;
    grid = grid || b.kind == BandKind::kGrid;
  }
  if (const std::string* v = a.Get("--gap")) {
    if (!runs) UsageError("cut", "--gap applies to run bands (Y:H:CHARS) only");
    req.gap = Number("cut", "--gap", *v, 0, core::kMaxSpriteSize);
  }
  for (const char* option : {"--no-trim", "--no-fit-check", "--columns"})
    if (a.Get(option) && !grid) UsageError("cut", std::string(option) + " applies to grid bands (X,Y:WxH:CHARS) only");
  // Flags have no value, so being there is what counts. The fit check is stored the other way
  // round: on unless --no-fit-check is given.
  req.no_trim = a.Get("--no-trim") != nullptr;
  req.fit_check = a.Get("--no-fit-check") == nullptr;
  req.dry_run = a.Get("--dry-run") != nullptr;
  if (const std::string* v = a.Get("--columns")) req.columns = Number("cut", "--columns", *v, 1, INT16_MAX);
  // No --space leaves the request as it was; a given width starts at 1, so 0 cannot be asked for.
  if (const std::string* v = a.Get("--space")) req.space = Number("cut", "--space", *v, 1, core::kMaxSpriteSize);
  req.ignore_tail = a.Get("--ignore-tail") != nullptr;
  if (const std::string* v = a.Get("--baseline")) req.baseline = Number("cut", "--baseline", *v, 0, 255);
  if (const std::string* v = a.Get("--codepage")) {
    req.codepage = core::codepage::Find(*v);
    if (!req.codepage) UsageError("cut", "unknown code page '" + *v + "': " + core::codepage::Names());
  }
  return CutCommand(req);
}

// Writes the files into the folder `dir`, made first when it is not there
// yet (and taken away again when nothing could be written into it).
bool WriteIntoFolder(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files,
                     const std::vector<Input>& inputs, std::string* why) {
  // Handing this to the file-system calls makes their failures come back as values; without it
  // they would throw past the clean-up below.
  std::error_code ec;
  bool made = false;
  if (!std::filesystem::is_directory(dir, ec)) {
    // Also an end half way (memory running out, a signal) takes it away.
    core::note_made_folder(dir);
    // Makes the last folder of the path alone: "a/b" fails when "a" is missing. It can also return
    // false with no error set, hence the test of `ec` in the message.
    made = std::filesystem::create_directory(dir, ec);
    if (!made) {
      // Nothing was made, so the note from above has to go, or a later abnormal end would try to
      // take away a folder that is not this command's.
      core::keep_made_folder();
      *why = "cannot make the folder " + dir + (ec ? " (" + ec.message() + ")" : "");
      return false;
    }
  }
  const bool written = WriteOutputs(files, inputs, why);
  // Taken away only when this call made it and it is still empty, so a folder that was there
  // before stays, and so does one that holds any file.
  if (made && !written && std::filesystem::is_empty(dir, ec)) std::filesystem::remove(dir, ec);
  core::keep_made_folder();
  return written;
}

// The sets of `paths` as one font, merged by character in order (the first
// file that has a character gives its glyph); a later file that draws
// characters differently is reported once on stderr. The sets are kept in
// *sets, which own the records.
Font LoadFonts(const std::vector<std::string>& paths, bool ignore_tail, std::vector<std::unique_ptr<GlyphSet>>* sets,
               const ImportRequest& request = {}) {
  // *sets has to be empty on entry: `of` starts empty and is read by the same index as the sets.
  // The font relies on records the sets own, so they must outlive it.
  Font font;
  // A font of another program is every file its import makes.
  std::vector<std::string> of;
  for (const std::string& path : paths) {
    ForeignFont foreign;
    // The path is entered once per set it gave, keeping `of` in step with *sets: a font importing
    // to two files followed by b.fnt gives a, a, b.
    const std::size_t from = sets->size();
    LoadSets(path, request, ignore_tail ? TailUse::kIgnore : TailUse::kRefuseDamaged, sets, &foreign);
    of.insert(of.end(), sets->size() - from, path);
  }
  for (std::size_t i = 0; i < sets->size(); ++i) {
    const std::string& path = of[i];
    GlyphSet& set = *(*sets)[i];
    // The first set founds the font, its settings included; the others are merged into it and
    // cannot take a character it already has.
    if (i == 0) {
      font = FontOf(set);
      continue;
    }
    std::vector<char32_t> differ;
    MergeInto(&font, set, &differ);
    if (differ.empty()) continue;
    std::string list;
    // Ten characters are named at most, and the dots stand for the rest; the number before them
    // counts them all. Drawing differently is a notice, not a failure, so the command goes on.
    for (std::size_t k = 0; k < differ.size() && k < 10; ++k)
      list += (k ? ", " : "") + core::cp437::utf8(differ[k]);
    if (differ.size() > 10) list += ", ...";
    std::fprintf(stderr, "%s: %s draws %zu %s differently from %s (%s); the first file's %s kept\n", kProgram,
                 path.c_str(), differ.size(), differ.size() == 1 ? "character" : "characters",
                 i == 1 ? of[0].c_str() : "the files before it", list.c_str(),
                 differ.size() == 1 ? "is" : "are");
  }
  return font;
}

int Export(int argc, char** argv) {
  std::vector<std::string> known{"-o", "--format"}, flags{"--ignore-tail"};
  // The table decides which options stand alone and which take a value, so a new export option
  // needs no change here.
  for (const OptionEntry& o : Options()) (o.value ? known : flags).push_back(o.flag);
  const Args a = Parse("export", argc, argv, known, flags);
  if (a.help) {
    std::fputs(ExportHelp().c_str(), stdout);
    return 0;
  }
  if (a.rest.empty()) UsageError("export", "no font file given");
  const std::string* format = a.Get("--format");
  const std::string* out = a.Get("-o");
  if (!format) UsageError("export", "no format given: --format " + FormatNames("|", "|"));
  const std::string f = *format;
  const Format* fmt = FindFormat(f);
  if (!fmt) UsageError("export", "unknown format '" + f + "': " + FormatNames(", ", " or "));
  if (!out) UsageError("export", "no output given: -o OUT");
  // The slots of merged sets would overlap, as the merge goes by character and not by slot.
  if (fmt->by_slot && a.rest.size() > 1)
    UsageError("export", "--format " + f + " shows one set's slots: one font file at a time");
  // Declared before `font` and kept to the end, since the font's glyphs use records these sets
  // own. LoadFonts gets no request here, so a font of another program is read at the default size
  // and range.
  std::vector<std::unique_ptr<GlyphSet>> sets;
  const Font font = LoadFonts(a.rest, a.Get("--ignore-tail") != nullptr, &sets);
  const core::FontTail& settings = font.settings;

  // Each option belongs to some formats only; another format refuses it
  // rather than ignoring what was asked for.
  for (const auto& [flag, value] : a.options) {
    // These three concern the command itself and no format, so they are not in the table looked up
    // next.
    if (flag == "-o" || flag == "--format" || flag == "--ignore-tail") continue;
    // Found for certain: Parse accepted this flag from the same table.
    const OptionEntry* option = FindOption(flag);
    const FormatOption* taken = TakesOption(*fmt, option->id);
    if (!taken) UsageError("export", flag + " does not apply to --format " + f);
    // Some options mean nothing without another one. The flag of that other is looked up by its
    // id, so the message can name it.
    if (taken->only_with != Opt::kNone) {
      const char* other = nullptr;
      for (const OptionEntry& k : Options())
        if (k.id == taken->only_with) other = k.flag;
      if (!a.Get(other))
        UsageError("export", flag + " gives " + option->gives + "; --format " + f + " writes them only with " + other);
    }
  }

  // Each option the format takes: as given, else the set's own setting,
  // else the format's default. The baseline the set gives is each set's
  // own, kept with its glyphs.
  ExportOptions o;
  // Goes by what the format takes and not by what was given, so that settings of the set and
  // defaults are applied too.
  for (const FormatOption& taken : fmt->options) {
    if (taken.id == Opt::kNone) continue;
    const OptionEntry* option = nullptr;
    for (const OptionEntry& k : Options())
      if (k.id == taken.id) option = &k;
    const std::string* given = a.Get(option->flag);
    std::string own;
    if (taken.id == Opt::kSpacing && settings.spacing) own = std::to_string(*settings.spacing);
    if (taken.id == Opt::kName) own = settings.text(core::TailText::kName);
    // `own` lives through this pass of the loop, long enough for the pointer into it. With a set
    // spacing of 2 and no --spacing, "2" is applied; with --spacing 0 the given text wins, as 0 is
    // still a text.
    const char* fallback = !own.empty() ? own.c_str() : taken.fallback ? taken.fallback : option->fallback;
    // Neither given nor any default: what ExportOptions starts with stays.
    if (!given && !fallback) continue;
    // Settings and defaults go through the same parsing and limits as typed values, so one outside
    // the option's range is refused here as well.
    if (!ApplyOption(*option, given ? *given : fallback, &o))
      UsageError("export", std::string(option->flag) + " takes a whole number from " + std::to_string(option->lo) +
                               " to " + std::to_string(option->hi));
  }
  // An empty name that was typed is refused, while a missing one is taken from the output file:
  // "out/pixel.bdf" gives "pixel". The second test catches an output without a file name, such as
  // one ending in a slash.
  if (a.Get("--name") && o.name.empty()) UsageError("export", "--name cannot be empty");
  if (o.name.empty()) o.name = Stem(*out);
  if (o.name.empty()) UsageError("export", "--name cannot be empty");

  const GlyphSet& set = *sets[0];
  // Empty slots are not counted, and glyphs without a character are counted apart: most formats
  // have no place for those, and keeps_slot0 marks the ones that go ahead even if nothing else is
  // left.
  int glyphs = 0, with_characters = 0;
  for (const Glyph& g : font.glyphs) {
    glyphs += IsGlyph(g.record);
    with_characters += IsGlyph(g.record) && !g.chars.empty();
  }
  if (glyphs == 0) Fail(kFailed, "%s holds no glyphs to export", a.rest[0].c_str());
  if (with_characters == 0 && !fmt->keeps_slot0) {
    // Just for a clearer message: a single glyph in the first place is slot 0, the usual case of a
    // set without characters.
    if (glyphs == 1 && IsGlyph(font.glyphs[0].record))
      Fail(kFailed, "%s holds only slot 0, which %s leaves out (code 0 is no character)", a.rest[0].c_str(), f.c_str());
    Fail(kFailed, "%s holds only slots of no character, which %s leaves out", a.rest[0].c_str(), f.c_str());
  }
  // The colours are the first set's.
  for (int i = 0; i < 256 * 3; ++i) o.rgb[static_cast<std::size_t>(i)] = core::widen6(set.pal[i]);
  if (!o.palette.empty()) PictureColours(o.palette, set, &o.rgb);
  // The font's date is the newest font file's.
  for (const std::string& path : a.rest) {
    struct stat st;
    // A file whose time cannot be read is passed over, leaving the date as it was.
    if (stat(path.c_str(), &st) == 0) o.modified = std::max<std::int64_t>(o.modified, st.st_mtime);
  }

  // The writer hands back names with their contents, and storing them is left to the calls below,
  // which know the inputs.
  const ExportFiles files = fmt->write(font, o, *out);
  // An export never replaces the font files it was made from.
  std::string why;
  std::vector<Input> inputs;
  for (const std::string& path : a.rest) inputs.push_back({path, "the font file being exported"});
  if (!o.palette.empty()) inputs.push_back({o.palette, "the picture giving the colours"});
  // With `folder` the output names a folder to be made if need be, otherwise the files are written
  // directly. Both fill `why` on failure.
  if (!(fmt->folder ? WriteIntoFolder(*out, files, inputs, &why) : WriteOutputs(files, inputs, &why)))
    Fail(kFailed, "%s", why.c_str());
  // Reached only once the files are written, so it never announces an export that failed.
  if (fmt->says) std::fputs(fmt->says(font, o, *out).c_str(), stdout);
  return 0;
}

int Render(int argc, char** argv) {
  const Args a = Parse("render", argc, argv, {"-o", "--scale", "--spacing", "--baseline", "--palette", "--size"},
                       {"--ignore-tail"});
  if (a.help) {
    std::fputs(kRenderHelp, stdout);
    return 0;
  }
  if (a.rest.empty()) UsageError("render", "no font file given");
  if (a.rest.size() < 2) UsageError("render", "no text given");
  const std::string* out = a.Get("-o");
  if (!out) UsageError("render", "no output given: -o OUT.png");
  ExportOptions o;
  o.scale = 1;
  if (const std::string* v = a.Get("--scale")) o.scale = Number("render", "--scale", *v, 1, 16);
  if (const std::string* v = a.Get("--baseline")) o.baseline = Number("render", "--baseline", *v, 0, 255);
  // Kept apart from `o` until the fonts are loaded: a given 0 is a real spacing and must not be
  // mistaken for none, and the set's own is not known yet.
  std::optional<int> spacing;
  if (const std::string* v = a.Get("--spacing")) spacing = Number("render", "--spacing", *v, 0, 255);
  // The font files, then the text: the last word that is no option. A word
  // before it that is neither a font file's name nor a file is a second
  // text left unquoted.
  const std::vector<std::string> paths(a.rest.begin(), a.rest.end() - 1);
  const std::string& text = a.rest.back();
  for (const std::string& path : paths) {
    // The length is tested first, as size() - 4 would wrap round for a shorter name.
    const bool fnt_name = path.size() >= 4 && path.compare(path.size() - 4, 4, ".fnt") == 0;
    // In "render font.fnt Hello World", "Hello" lands among the fonts; it has no .fnt ending and
    // is no file, so the missing quotes are reported. A single path is left to the loader, whose
    // message about a missing font fits better.
    if (paths.size() > 1 && !fnt_name && !std::filesystem::exists(path))
      UsageError("render", "one text at a time, after the font files: quote it for the shell");
  }

  std::vector<std::unique_ptr<GlyphSet>> sets;
  // `sets` comes first for the same reason as in Export. The request carries --size; a range
  // cannot be given here.
  const Font font = LoadFonts(paths, a.Get("--ignore-tail") != nullptr, &sets, FontRequest("render", a));
  // The spacing as given, else the first set's own, else 1.
  o.spacing = spacing ? *spacing : font.settings.spacing.value_or(1);
  const GlyphSet& set = *sets[0];
  // The first set's colours serve for all the fonts, unless --palette replaces them.
  for (int i = 0; i < 256 * 3; ++i) o.rgb[static_cast<std::size_t>(i)] = core::widen6(set.pal[i]);
  if (const std::string* picture = a.Get("--palette")) PictureColours(*picture, set, &o.rgb);
  // Named to WriteOutputs so that it knows which files were read and must not be replaced by the
  // picture.
  std::vector<Input> inputs;
  for (const std::string& path : paths) inputs.push_back({path, "the font file being rendered"});
  if (const std::string* picture = a.Get("--palette")) inputs.push_back({*picture, "the picture giving the colours"});
  std::string why;
  // The picture is drawn in full while the arguments are made, so a failure in drawing comes
  // before anything is written.
  if (!WriteOutputs({{*out, RenderText(font, text, o)}}, inputs, &why)) Fail(kFailed, "%s", why.c_str());
  return 0;
}

}  // namespace

}  // namespace fnt

int main(int argc, char** argv) {
  using namespace fnt;
  core::set_program_name("glyphster-fnt");
  // Tested before argv[1] is read. Null, since there is no command to name in the hint.
  if (argc < 2) UsageError(nullptr, "no command given: info, cut, set, export, render or import");
  const std::string command = argv[1];
  // Global help, answered without looking at further words; the help of one command is left to
  // that command's own parse.
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(Help().c_str(), stdout);
    std::fputs("\n", stdout);
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (command == "--version") {
    // The version is a string literal from the build, joined to the name by the compiler, so it
    // must be defined with its quotes.
    std::puts("glyphster-fnt " GLYPHSTER_VERSION);
    return 0;
  }
  // Memory running out inside the standard library ends the command with
  // one line, as a failed heap block does.
  core::end_on_out_of_memory([](const char* what) { Fail(kFailed, "out of memory (%s)", what); }, argv[1]);
  // Two fewer: the program's name and the command are dropped. What a command returns becomes the
  // exit status; most failures do not return but leave through Fail or UsageError.
  if (command == "info") return Info(argc - 2, argv + 2);
  if (command == "cut") return Cut(argc - 2, argv + 2);
  if (command == "set") return Set(argc - 2, argv + 2);
  if (command == "export") return Export(argc - 2, argv + 2);
  if (command == "render") return Render(argc - 2, argv + 2);
  if (command == "import") return Import(argc - 2, argv + 2);
  // Does not return, so main needs no value here.
  UsageError(nullptr, "unknown command '" + command + "': info, cut, set, export, render or import");
}
