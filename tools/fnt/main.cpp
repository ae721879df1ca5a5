// glyphster-fnt: the editor's glyph sets on the command line. `info` lists a
// font file, `cut` cuts whole bands of a picture in one go, `export` writes a
// set in the formats other programs read.
#include "core/console.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/memory_use.h"
#include "core/number.h"
#include "tools/fnt/commands.h"
#include "tools/fnt/fnt.h"

namespace fnt {

namespace {

constexpr const char* kUsageText =
    "usage: glyphster-fnt info FONT.fnt\n"
    "       glyphster-fnt cut PICTURE.pcx -o FONT.fnt [--into FONT.fnt] BAND...\n"
    "       glyphster-fnt export FONT.fnt --format bdf|psf|bmfont|png|c -o OUT [OPTIONS]\n"
    "       glyphster-fnt COMMAND --help\n";

constexpr const char* kHelp =
    "glyphster-fnt: the glyph sets of glyphster's .fnt files on the command line.\n"
    "\n"
    "Commands:\n"
    "  info     list the glyphs of a font file\n"
    "  cut      cut bands of a PCX picture into glyphs in one go\n"
    "  export   write a glyph set as BDF, PSF2, BMFont, a PNG preview or a C header\n"
    "\n"
    "Exit status: 0 done, 1 the command failed (one line on stderr says why;\n"
    "nothing has been written), 2 a bad command line.\n";

constexpr const char* kInfoHelp =
    "usage: glyphster-fnt info FONT.fnt\n"
    "\n"
    "Lists every glyph of the font file, one line each: its code (code page\n"
    "437), the Unicode code point and character of that code, its width and\n"
    "its height in pixels; then a summary. A slot counts as a glyph when its\n"
    "record has columns, as in the editor's viewer.\n";

constexpr const char* kCutHelp =
    "usage: glyphster-fnt cut PICTURE.pcx -o FONT.fnt [--into FONT.fnt] BAND...\n"
    "\n"
    "Cuts glyphs out of a 256-colour PCX picture drawn on a colour-0 background.\n"
    "A BAND is Y:H:CHARS. In rows Y to Y+H-1 of the picture, every run of\n"
    "adjacent columns that hold ink (any colour but 0) in those rows, taken\n"
    "from left to right, becomes the glyph of the next character of CHARS: H\n"
    "rows high and as wide as the run, the same record the editor's F8 cut\n"
    "makes. CHARS is UTF-8, taken through code page 437 as the editor takes\n"
    "typed keys; quote it for the shell. The band must have exactly as many\n"
    "runs as CHARS has characters, and no character may come twice.\n"
    "\n"
    "Options:\n"
    "  -o FILE         the font file to write (with --into, defaults to that file)\n"
    "  --into FILE     add the glyphs to this font file's set instead of starting\n"
    "                  with empty slots; its glyphs of the same codes are replaced\n"
    "\n"
    "The font file gets the picture's palette, as when the editor saves after\n"
    "importing the picture. Nothing is written when any band fails.\n"
    "\n"
    "Example: glyphster-fnt cut sheet.pcx -o font.fnt 0:16:ABCDEFGH 20:16:abcdefgh\n";

constexpr const char* kExportHelp =
    "usage: glyphster-fnt export FONT.fnt --format F -o OUT [OPTIONS]\n"
    "\n"
    "Formats:\n"
    "  bdf      BDF 2.1 for X11, FreeType and FontForge: ink (any colour but 0)\n"
    "           as set bits, codes mapped to Unicode (registry ISO10646-1)\n"
    "  psf      PSF2 with a Unicode table for the Linux console: 256 glyphs at\n"
    "           their codes in a cell as wide and high as the largest glyph\n"
    "  bmfont   AngelCode BMFont text descriptor OUT and one RGBA page beside it,\n"
    "           OUT's name without extension plus _0.png, with the glyphs in\n"
    "           their own colours and colour 0 transparent\n"
    "  png      a preview sheet of every glyph in its colours, labelled with\n"
    "           its code\n"
    "  c        a C header with the palette and each glyph's size and pixels\n"
    "\n"
    "Options:\n"
    "  -o OUT          the file to write\n"
    "  --format F      one of bdf, psf, bmfont, png, c\n"
    "  --spacing N     bdf, bmfont: a glyph's advance is its width plus N\n"
    "                  (0 to 255, default 1)\n"
    "  --baseline N    bdf, psf, bmfont: the baseline lies N rows below a\n"
    "                  glyph's top (0 to 255; default each glyph's height, so\n"
    "                  that glyphs stand on it)\n"
    "  --name NAME     bdf, bmfont: the font's name; c: the stem of the header's\n"
    "                  identifiers (default: the name of OUT without extension)\n"
    "  --scale N       png: each glyph pixel as N x N (1 to 16, default 2)\n"
    "\n"
    "Slot 0 is left out of bdf, of bmfont and of psf's Unicode table: code 0\n"
    "is NUL in Unicode, not a character.\n";

[[noreturn]] void UsageError(const char* command, const std::string& message) {
  std::fprintf(stderr, "%s: %s (see %s%s%s --help)\n", kProgram, message.c_str(), kProgram, command ? " " : "",
               command ? command : "");
  std::exit(kUsage);
}

// The command's arguments: options with their values, and the rest in order.
struct Args {
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> rest;
  bool help = false;
  const std::string* Get(const std::string& name) const {
    const std::string* v = nullptr;
    for (const auto& [k, val] : options)
      if (k == name) v = &val;
    return v;
  }
};

// Options take a value, as "--name VALUE" or "--name=VALUE"; "--" ends them.
Args Parse(const char* command, int argc, char** argv, const std::vector<std::string>& known) {
  Args a;
  bool options_over = false;
  for (int i = 0; i < argc; ++i) {
    std::string s = argv[i];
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
    if (s.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = s.substr(eq + 1);
      s = s.substr(0, eq);
      has_value = true;
    }
    bool ok = false;
    for (const std::string& k : known) ok = ok || k == s;
    if (!ok) UsageError(command, "unknown option '" + s + "'");
    if (!has_value) {
      if (i + 1 >= argc) UsageError(command, s + " needs a value");
      value = argv[++i];
    }
    for (const auto& [k, v] : a.options)
      if (k == s) UsageError(command, s + " given twice");
    a.options.emplace_back(s, value);
  }
  return a;
}

int Number(const char* command, const std::string& option, const std::string& text, int lo, int hi) {
  const std::optional<long> n = core::parse_number(text, lo, hi, core::NumberForm::kLooseDecimal);
  if (!n) UsageError(command, option + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return static_cast<int>(*n);
}

std::string Stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

int Info(int argc, char** argv) {
  const Args a = Parse("info", argc, argv, {});
  if (a.help) {
    std::fputs(kInfoHelp, stdout);
    return 0;
  }
  if (a.rest.size() != 1) UsageError("info", a.rest.empty() ? "no font file given" : "one font file at a time");
  GlyphSet set;
  LoadFont(a.rest[0], &set);
  std::fputs(FormatInfo(a.rest[0], set.fonts).c_str(), stdout);
  return 0;
}

int Cut(int argc, char** argv) {
  const Args a = Parse("cut", argc, argv, {"-o", "--into"});
  if (a.help) {
    std::fputs(kCutHelp, stdout);
    return 0;
  }
  if (a.rest.empty()) UsageError("cut", "no picture given");
  CutRequest req;
  req.picture = a.rest[0];
  if (const std::string* into = a.Get("--into")) req.into = *into;
  if (const std::string* out = a.Get("-o")) req.output = *out;
  else if (!req.into.empty()) req.output = req.into;
  else UsageError("cut", "no output given: -o FONT.fnt");
  if (a.rest.size() < 2) UsageError("cut", "no band given: Y:H:CHARS");
  for (std::size_t i = 1; i < a.rest.size(); ++i) {
    // Y and H are numbers; CHARS is the rest, colons included.
    const std::string& b = a.rest[i];
    const std::size_t c1 = b.find(':'), c2 = c1 == std::string::npos ? c1 : b.find(':', c1 + 1);
    if (c2 == std::string::npos)
      UsageError("cut", "band " + std::to_string(i) + " '" + b + "' is not Y:H:CHARS");
    Band band;
    band.text = b;
    band.y = Number("cut", "band " + std::to_string(i) + " '" + b + "': Y", b.substr(0, c1), 0, 65535);
    band.h = Number("cut", "band " + std::to_string(i) + " '" + b + "': H", b.substr(c1 + 1, c2 - c1 - 1), 1, 127);
    band.chars = b.substr(c2 + 1);
    req.bands.push_back(band);
  }
  return CutCommand(req);
}

int Export(int argc, char** argv) {
  const Args a =
      Parse("export", argc, argv, {"-o", "--format", "--spacing", "--baseline", "--name", "--scale"});
  if (a.help) {
    std::fputs(kExportHelp, stdout);
    return 0;
  }
  if (a.rest.size() != 1) UsageError("export", a.rest.empty() ? "no font file given" : "one font file at a time");
  const std::string* format = a.Get("--format");
  const std::string* out = a.Get("-o");
  if (!format) UsageError("export", "no format given: --format bdf|psf|bmfont|png|c");
  const std::string f = *format;
  if (f != "bdf" && f != "psf" && f != "bmfont" && f != "png" && f != "c")
    UsageError("export", "unknown format '" + f + "': bdf, psf, bmfont, png or c");
  if (!out) UsageError("export", "no output given: -o OUT");

  // Each option belongs to some formats only; another format refuses it
  // rather than ignoring what was asked for.
  struct Applies {
    const char* option;
    std::vector<std::string> formats;
  };
  const Applies applies[] = {{"--spacing", {"bdf", "bmfont"}},
                             {"--baseline", {"bdf", "psf", "bmfont"}},
                             {"--name", {"bdf", "bmfont", "c"}},
                             {"--scale", {"png"}}};
  for (const Applies& ap : applies) {
    if (!a.Get(ap.option)) continue;
    bool ok = false;
    for (const std::string& g : ap.formats) ok = ok || g == f;
    if (!ok) UsageError("export", std::string(ap.option) + " does not apply to --format " + f);
  }

  ExportOptions o;
  if (const std::string* v = a.Get("--spacing")) o.spacing = Number("export", "--spacing", *v, 0, 255);
  if (const std::string* v = a.Get("--baseline")) o.baseline = Number("export", "--baseline", *v, 0, 255);
  if (const std::string* v = a.Get("--scale")) o.scale = Number("export", "--scale", *v, 1, 16);
  o.name = a.Get("--name") ? *a.Get("--name") : Stem(*out);
  if (o.name.empty()) UsageError("export", "--name cannot be empty");

  GlyphSet set;
  LoadFont(a.rest[0], &set);
  int glyphs = 0;
  for (const Sprite* s : set.fonts) glyphs += IsGlyph(s);
  const bool slot0_only = glyphs == 1 && IsGlyph(set.fonts[0]);
  if (glyphs == 0) Fail(kFailed, "%s holds no glyphs to export", a.rest[0].c_str());
  if (slot0_only && (f == "bdf" || f == "bmfont"))
    Fail(kFailed, "%s holds only slot 0, which %s leaves out (code 0 is no character)", a.rest[0].c_str(), f.c_str());

  std::vector<std::pair<std::string, std::string>> files;
  if (f == "bdf") files.emplace_back(*out, ExportBdf(set.pal, set.fonts, o));
  else if (f == "psf") files.emplace_back(*out, ExportPsf(set.pal, set.fonts, o));
  else if (f == "png") files.emplace_back(*out, ExportPngSheet(set.pal, set.fonts, o));
  else if (f == "c") files.emplace_back(*out, ExportCHeader(set.pal, set.fonts, o));
  else {
    const std::filesystem::path p(*out);
    const std::filesystem::path page = p.parent_path() / (p.stem().string() + "_0.png");
    o.page_file = page.filename().string();
    if (o.page_file.find('"') != std::string::npos)
      Fail(kFailed, "the page's name %s cannot hold a double quote", o.page_file.c_str());
    BmFont bm = ExportBmfont(set.pal, set.fonts, o);
    // The page first, so that the descriptor never names a page not yet there.
    files.emplace_back(page.string(), std::move(bm.page));
    files.emplace_back(*out, std::move(bm.descriptor));
  }
  // An export never replaces the font file it was made from.
  std::string why;
  if (!WriteOutputs(files, {{a.rest[0], "the font file being exported"}}, &why)) Fail(kFailed, "%s", why.c_str());
  return 0;
}

}  // namespace

}  // namespace fnt

int main(int argc, char** argv) {
  using namespace fnt;
  machine::set_program_name("glyphster-fnt");
  if (argc < 2) UsageError(nullptr, "no command given: info, cut or export");
  const std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kHelp, stdout);
    std::fputs("\n", stdout);
    std::fputs(kUsageText, stdout);
    return 0;
  }
  // Memory running out inside the standard library ends the command with
  // one line, as a failed heap block does.
  core::end_on_out_of_memory([](const char* what) { Fail(kFailed, "out of memory (%s)", what); }, argv[1]);
  if (command == "info") return Info(argc - 2, argv + 2);
  if (command == "cut") return Cut(argc - 2, argv + 2);
  if (command == "export") return Export(argc - 2, argv + 2);
  UsageError(nullptr, "unknown command '" + command + "': info, cut or export");
}
