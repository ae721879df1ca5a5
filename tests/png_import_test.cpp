// PNG pictures through F2 end to end: run headless on pictures made here
// and by Pillow, ImageMagick and Netpbm, checked in the shots' indices,
// palette and status line.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "platform/machine/vga.h"
#include "tests/support/files.h"
#include "tests/support/pcx.h"
#include "tests/support/png.h"
#include "tests/support/run.h"
#include "tests/support/screen.h"
#include "tests/support/screen_layout.h"
#include "tests/support/shot.h"
#include "tests/support/tools.h"

namespace {

using namespace test_support;
using namespace test_support::layout;

// The status line as the program prints it.
std::string StatusRows(const std::string& text) {
  // The text is copied into static storage, so the pointer given to x_bgprintf stays valid after
  // the return, until the next call assigns a new text.
  static std::string shown;
  shown = text;
  SetUpScreen(true);
  x_bgprintf(kStatusX, kStatusRow, SplitScrnOffs, 255, 0, "%s", shown.c_str());
  // One byte per pixel for a whole 320 by 240 frame. The string has its full size before scan_out
  // writes through its data pointer.
  std::string frame(320 * 240, '\0');
  vga::scan_out(reinterpret_cast<std::uint8_t*>(frame.data()));
  // Ten rows of 320 make 3200 bytes, the same slice the tests cut from a shot's pixels, so one
  // string comparison checks the status line pixel by pixel.
  return frame.substr(kStatusScreenRow * 320, 10 * 320);
}

// The picture's indices in a shot, row by row, and the colours of its
// palette entries below `entries` widened as the display shows them.
std::string Indices(const Shot& s, int w, int h) {
  // Pixel (x, y) ends up at y * w + x: a 5 by 3 picture gives 15 characters, and (0, 1) is
  // character 5. Expected strings must be written in that order.
  std::string out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out += static_cast<char>(s.at(x, y));
  return out;
}
std::string Widened(const std::string& rgb8) {
  std::string out;
  // char may be signed, so the inner cast makes a byte such as \xfa 250 and not -6 before Shown
  // gets it.
  for (char c : rgb8) out += static_cast<char>(Shown(static_cast<std::uint8_t>(c)));
  return out;
}

// Replaces each letter of the art by its legend numbers, row after row: 15 letters with four
// numbers each give 60 samples. Nothing pads a short row, so rows must be as long as the picture
// is wide. A letter the legend lacks makes at() throw.
std::vector<std::uint16_t> Rgba(const std::vector<std::string>& art, const std::map<char, std::vector<int>>& legend) {
  std::vector<std::uint16_t> s;
  for (const std::string& row : art)
    for (char c : row)
      for (int v : legend.at(c)) s.push_back(static_cast<std::uint16_t>(v));
  return s;
}

// Every case goes through the same steps: write its files, import by the typed name, then compare
// the shot's indices, palette and status line with the expected ones.
TEST(PngImport, PicturesShowAsNumbered) {
  // Art: '.' transparent (with colours of its own), 'k' opaque black, 'r'
  // red, 'h' red half transparent, 'g' green, 'w' white.
  const std::map<char, std::vector<int>> rgba = {{'.', {9, 9, 9, 0}},   {',', {200, 0, 0, 0}}, {'k', {0, 0, 0, 255}},
                                                 {'r', {250, 1, 2, 255}}, {'h', {250, 1, 2, 128}}, {'g', {3, 200, 4, 255}},
                                                 {'w', {255, 255, 255, 255}}};
  // With a fully transparent pixel present, index 0 is kept for transparency and the other colours
  // count from 1 in order of first appearance. So ".,kr." gives 0 0 1 2 0 and "grh.," gives 3 2 2
  // 0 0: 'h' shares red's number because its alpha is not 0, and opaque black gets an entry apart
  // from 0.
  const std::vector<std::string> sheet = {".,kr.", "grh.,", "..kgw"};
  std::vector<std::uint16_t> rgb;
  // Nothing is transparent here, so the first pixel's colour becomes index 0: "wwrg" reads 0 0 1 2
  // and "kwwr" reads 3 0 0 1.
  const std::vector<std::uint16_t> opaque = Rgba({"wwrg", "kwwr"}, rgba);
  // Every fourth sample is alpha. Leaving it out turns the 32 RGBA samples into 24 RGB ones.
  for (std::size_t i = 0; i < opaque.size(); ++i)
    if (i % 4 != 3) rgb.push_back(opaque[i]);
  // The same art as the first case, so interlacing must not change the expected indices or
  // colours.
  PngSpec laced = Spec(5, 3, 6, 8, Rgba(sheet, rgba));
  laced.interlaced = true;
  const std::string black(3, '\0'), white(3, '\xff'), red("\xfa\x01\x02", 3), green("\x03\xc8\x04", 3);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string typed, loaded;  // the name typed, the file the status line names
    int w, h;
    // Built with an explicit length, since a string made from a literal alone would end at its
    // first \0.
    std::string indices;
    // An indexed picture keeps its entries except that the background's entry trades places with
    // entry 0. In the 4-bit case entry 3 is transparent, so pixels 3 0 4 3 become 0 3 4 0 and
    // colours 0 and 3 swap. In the blue case the first pixel's entry 2 is the one that swaps.
    std::vector<std::string> colours;  // entries from 0, 8-bit
  } cases[] = {
      {"RGBA sheet on transparency", {{"sheet.png", WritePng(Spec(5, 3, 6, 8, Rgba(sheet, rgba)))}}, "sheet",
       "sheet.png", 5, 3, std::string("\0\0\1\2\0\3\2\2\0\0\0\0\1\3\4", 15), {black, black, red, green, white}},
      {"indexed on blue, index 0 unused", {{"blue.png", WritePng(Spec(3, 1, 3, 8, {2, 1, 2}, {250, 1, 2, 3, 200, 4, 0, 0, 200}))}},
       "blue", "blue.png", 3, 1, std::string("\0\1\0", 3), {std::string("\0\0\xc8", 3), green, red}},
      {"RGB sheet on white", {{"white.png", WritePng(Spec(4, 2, 2, 8, rgb))}}, "white", "white.png", 4, 2,
       std::string("\0\0\1\2\3\0\0\1", 8), {white, red, green, black}},
      {"indexed 4-bit, entry 3 transparent",
       {{"ix.png", WritePng(Spec(4, 1, 3, 4, {3, 0, 4, 3}, {10, 10, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14},
                                 {255, 255, 255, 0}))}},
       "ix", "ix.png", 4, 1, std::string("\0\3\4\0", 4),
       {"\x0d\x0d\x0d", "\x0b\x0b\x0b", "\x0c\x0c\x0c", "\x0a\x0a\x0a", "\x0e\x0e\x0e"}},
      {"16-bit grey", {{"grey.png", WritePng(Spec(3, 1, 0, 16, {0x0102, 0x8001, 0x80FE}))}}, "grey", "grey.png", 3, 1,
       std::string("\0\1\1", 3), {"\x01\x01\x01", "\x80\x80\x80"}},
      {"interlaced", {{"laced.png", WritePng(laced)}}, "laced", "laced.png", 5, 3,
       std::string("\0\0\1\2\0\3\2\2\0\0\0\0\1\3\4", 15), {black, black, red, green, white}},
      {"name found only in capitals", {{"CAPS.PNG", WritePng(Spec(2, 1, 0, 8, {5, 6}))}}, "caps", "caps.png", 2, 1,
       std::string("\0\1", 2), {"\x05\x05\x05", "\x06\x06\x06"}},
  };
  for (const Case& c : cases) {
    const std::string dir = ScratchDir("png_import");
    for (const auto& [name, bytes] : c.files) WriteFile(dir + "/" + name, bytes);
    const RunResult r = Import(dir, c.typed, "s.png");
    // ASSERT ends the whole test, so a failed run also drops the cases after it. The EXPECT checks
    // below let the loop go on.
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    const Shot s = ReadShot(dir + "/s.png");
    EXPECT_EQ(Indices(s, c.w, c.h), c.indices) << c.what;
    // Around the picture the page is colour 0.
    EXPECT_EQ(s.at(c.w, 0), 0) << c.what;
    EXPECT_EQ(s.at(0, c.h), 0) << c.what;
    // Stops at 254 because entry 255 must be white and is checked after the loop. Entries past the
    // listed colours must be black, so a colour left over in the palette fails too.
    for (int i = 0; i < 255; ++i) {
      const std::string want = i < static_cast<int>(c.colours.size()) ? c.colours[static_cast<std::size_t>(i)] : black;
      ASSERT_TRUE(ShowsColour(s, i, Widened(want))) << c.what << ": colour " << i;
    }
    EXPECT_EQ(s.palette.substr(255 * 3), white) << c.what;
    EXPECT_EQ(s.pixels.substr(kStatusScreenRow * 320, 10 * 320), StatusRows("PNG file " + c.loaded + " loaded                  "))
        << c.what;
  }
}

// The two pictures differ in size and content, so the 21 indices read back tell which file was
// loaded, as does the name in the status line.
TEST(PngImport, APcxOfTheSameNameWins) {
  const std::string dir = ScratchDir("png_import_both");
  const Picture pic = Pattern(7, 3, 9);
  WriteFile(dir + "/both.pcx", EncodePcx(pic));
  WriteFile(dir + "/both.png", WritePng(Spec(2, 1, 0, 8, {5, 6})));
  ASSERT_EQ(Import(dir, "both", "s.png").status, 0);
  const Shot s = ReadShot(dir + "/s.png");
  // The PCX indices are expected exactly as encoded, without the renumbering that PNG pictures
  // get.
  EXPECT_EQ(Indices(s, 7, 3), std::string(pic.pixels.begin(), pic.pixels.end()));
  EXPECT_EQ(s.pixels.substr(kStatusScreenRow * 320, 10 * 320), StatusRows("PCX file both.pcx loaded                  "));
}

// The plain reading of a PNG that F2 must agree with, in Python with
// Pillow: the indices and 8-bit palette as the import numbers them.
const char kPlainReading[] = R"(import sys
from PIL import Image
im = Image.open(sys.argv[1])
w, h = im.size
pal = [0] * 768
if im.mode == 'P':
    idx = list(im.getdata())
    p = im.getpalette() or []
    pal[:len(p)] = p[:768]
    t = im.info.get('transparency')
    alpha = t if isinstance(t, bytes) else ([255] * t + [0] if isinstance(t, int) else [])
    clear = next((i for i, a in enumerate(alpha) if a == 0), 0)
    if clear:
        idx = [clear if v == 0 else 0 if v == clear else v for v in idx]
        pal[0:3], pal[3 * clear:3 * clear + 3] = pal[3 * clear:3 * clear + 3], pal[0:3]
else:
    if im.mode in ('I', 'I;16'):
        im = Image.frombytes('L', im.size, bytes(v >> 8 for v in im.getdata()))
    px = list(im.convert('RGBA').getdata())
    clear = any(p[3] == 0 for p in px)
    bg = px[0][:3]
    seen = {}
    if not clear:
        pal[0:3] = bg
    idx = []
    for p in px:
        if (p[3] == 0) if clear else (p[:3] == bg):
            idx.append(0)
            continue
        if p[:3] not in seen:
            seen[p[:3]] = len(seen) + 1
            pal[3 * len(seen):3 * len(seen) + 3] = p[:3]
        idx.append(seen[p[:3]])
open(sys.argv[2], 'wb').write(bytes([w // 256, w % 256, h // 256, h % 256]) + bytes(idx) + bytes(pal))
)";

TEST(PngImport, OutsideProducersPicturesShowAsThePlainReading) {
  // Needed by more than the Pillow rows: plain.py, which supplies the expected result for every
  // producer, imports Pillow as well.
  const std::string python = PythonWithPillow();
  if (python.empty()) GTEST_SKIP() << "Pillow is not installed (make test installs it)";
  // A picture of 60 colours and a background: black, or transparent where
  // the producer makes black transparent.
  Picture pic = Pattern(45, 17, 3);
  // Brings every index into 0 to 60, the background and 60 colours.
  for (std::uint8_t& px : pic.pixels) px = static_cast<std::uint8_t>(px % 61);
  pic.palette[0] = pic.palette[1] = pic.palette[2] = 0;
  // Sets the lowest bit of the red byte of entries 1 to 60, so none can be 0, 0, 0. Otherwise a
  // producer told to make black transparent would clear those pixels too.
  for (int i = 1; i < 61; ++i) pic.palette[static_cast<std::size_t>(3 * i)] |= 1;  // no other black
  // Pillow's P pictures: as a paint program writes them, GIMP's way
  // (transparency the one tRNS entry of colour 0) and with the transparent
  // entry elsewhere.
  const std::string pillow_p =
      python + " -c \"from PIL import Image; im = Image.open('in.ppm').quantize(61, dither=0); "
               "t = im.getpixel((0, 0)); im.save('pic.png', transparency=t, bits=8)\"";
  // Each command runs in the scratch directory, reads in.ppm and must leave its result in pic.png.
  // The present flag is false when the tool it needs is not found.
  const struct {
    const char* what;
    bool present;
    std::string command;
  } made[] = {
      {"Pillow RGBA on transparency", true,
       python + " -c \"from PIL import Image; im = Image.open('in.ppm').convert('RGBA'); "
                "im.putdata([(r, g, b, 0 if (r, g, b) == (0, 0, 0) else 255) for r, g, b, a in im.getdata()]); "
                "im.save('pic.png')\""},
      {"Pillow RGB", true, python + " -c \"from PIL import Image; Image.open('in.ppm').save('pic.png')\""},
      {"Pillow indexed, transparent entry where quantizing put it", true, pillow_p},
      {"GIMP-style indexed, entry 0 transparent", true,
       python + " -c \"from PIL import Image; im = Image.open('in.ppm').quantize(61, dither=0); "
                "t = im.getpixel((0, 0)); order = [t] + [i for i in range(61) if i != t]; "
                "im = im.remap_palette(order); im.save('pic.png', transparency=0, bits=8)\""},
      {"ImageMagick, black transparent", !Tool("convert").empty(), "convert in.ppm -transparent black PNG:pic.png"},
      {"ImageMagick 16-bit", !Tool("convert").empty(), "convert in.ppm -depth 16 PNG48:pic.png"},
      {"ImageMagick interlaced", !Tool("convert").empty(), "convert in.ppm -interlace PNG PNG24:pic.png"},
      {"pnmtopng", !Tool("pnmtopng").empty(), "pnmtopng in.ppm > pic.png 2>/dev/null"},
      {"pnmtopng, black transparent, interlaced", !Tool("pnmtopng").empty(),
       "pnmtopng -transparent =black -interlace in.ppm > pic.png 2>/dev/null"},
  };
  for (const auto& m : made) {
    // A producer that is not installed is passed over without failing the test.
    if (!m.present) continue;
    const std::string dir = ScratchDir("png_import_made");
    WritePpm(dir + "/in.ppm", pic);
    WriteFile(dir + "/plain.py", kPlainReading);
    ASSERT_EQ(RunShell(dir, m.command).status, 0) << m.what;
    // Runs after the producer, on the same pic.png that F2 then loads. Both readings start from
    // one file, so a producer may order its palette as it likes.
    ASSERT_EQ(RunShell(dir, python + " plain.py pic.png plain").status, 0) << m.what;
    const std::string plain = ReadFile(dir + "/plain");
    // plain.py writes a four-byte header, width then height, high byte first: 45 by 17 is 0 45 0
    // 17. The casts keep bytes above 127 from turning negative.
    const int w = static_cast<unsigned char>(plain[0]) * 256 + static_cast<unsigned char>(plain[1]);
    const int h = static_cast<unsigned char>(plain[2]) * 256 + static_cast<unsigned char>(plain[3]);
    // The size is settled before it is used to cut the indices and palette out of the output.
    ASSERT_EQ(w, 45) << m.what;
    ASSERT_EQ(h, 17) << m.what;
    // 45 * 17 = 765 indices follow the header, so the palette starts at byte 769.
    const std::string indices = plain.substr(4, static_cast<std::size_t>(w * h));
    const RunResult r = Import(dir, "pic", "s.png");
    ASSERT_EQ(r.status, 0) << m.what << ": " << r.err;
    const Shot s = ReadShot(dir + "/s.png");
    EXPECT_EQ(Indices(s, w, h), indices) << m.what;
    // Takes entries 0 to 254 only. Entry 255 is left out, as the import shows white there whatever
    // the picture holds.
    const std::string want = Widened(plain.substr(4 + indices.size(), 255 * 3));
    EXPECT_TRUE(ShowsColour(s, 0, want.substr(0, 3))) << m.what;
    // The remaining 254 entries, 762 bytes from byte 3 on, must match exactly, including the black
    // ones past the picture's colours.
    EXPECT_EQ(s.palette.substr(3, 254 * 3), want.substr(3)) << m.what;
  }
}

}  // namespace
