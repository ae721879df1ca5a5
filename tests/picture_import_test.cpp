// Picture import end to end: F2 run headless on pictures made here and by
// ImageMagick, Netpbm and Pillow, checked in the shots' indices and palette.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GAMEDEV/gamedev.h"
#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "editor/editor.h"
#include "files/files.h"
#include "glyphs/glyphs.h"
#include "core/heap.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/vga.h"
#include "tests/support/faults.h"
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

// Runs the picture import in two ways. The first tests start the program headless in a scratch
// directory, let a script type the name, and check exit status, error output and the screen shots;
// the expected colours come from the test picture or from the producer's own reader, and the
// expected text from the same drawing calls. The ImportState tests call the command in process
// with the keys queued beforehand, so that they can compare the globals, the glyph table, the
// screen pages and the heap before and after. In both, a refusal is judged against a picture
// loaded first.
constexpr int kShownRows = kPictureRows;


// Compares a shot's picture area with a picture given as RGB from a reader;
// around it the area must be colour 0.
void ExpectPictureShown(const Shot& s, int width, int height, const std::string& rgb, const std::string& what) {
  // Counts every wrong pixel but reports the first three, so that a shifted picture does not flood
  // the output.
  int wrong = 0;
  for (int yy = 0; yy < kShownRows; ++yy)
    for (int xx = 0; xx < s.width; ++xx) {
      // The mouse box hides these pixels, so they say nothing about the picture.
      if (layout::UnderParkedBox(xx, yy)) continue;
      if (xx < width && yy < height) {
        // Three bytes a pixel: in a picture 13 wide, pixel 2 of row 1 begins at (13 + 2) * 3 = 45.
        const std::size_t at = static_cast<std::size_t>(yy * width + xx) * 3;
        std::string want;
        // Compares colours and not indices, because an outside producer may number its colours as
        // it likes. The components are first brought to the values the display shows.
        for (int k = 0; k < 3; ++k) want += static_cast<char>(Shown(static_cast<std::uint8_t>(rgb[at + k])));
        if (!ShowsColour(s, s.at(xx, yy), want) && ++wrong <= 3) ADD_FAILURE() << what << ": pixel " << xx << "," << yy;
      } else if (s.at(xx, yy) != 0 && ++wrong <= 3) {
        ADD_FAILURE() << what << ": outside the picture at " << xx << "," << yy;
      }
    }
  EXPECT_EQ(wrong, 0) << what;
}

std::string RgbOf(const Picture& p) {
  std::string rgb;
  // Looks each index up in the picture's own palette at the file's full 8 bits; ExpectPictureShown
  // does the reduction to what is displayed.
  for (std::uint8_t i : p.pixels)
    for (int k = 0; k < 3; ++k) rgb += static_cast<char>(p.palette[static_cast<std::size_t>(i * 3 + k)]);
  return rgb;
}

// Renders text on a cleared visible page as the program draws it and gives
// the screen's rows from `row0` for `rows` rows.
std::string Rendered(void (*draw)(), int row0, int rows) {
  SetUpScreen(true);
  // A plain function pointer, so the lambdas given here cannot capture; text that varies has to
  // reach them through static storage, as in ExpectRefused.
  draw();
  // The whole frame is scanned out first and the wanted rows are cut from it afterwards.
  std::string frame(320 * 240, '\0');
  vga::scan_out(reinterpret_cast<std::uint8_t*>(frame.data()));
  return frame.substr(static_cast<std::size_t>(row0) * 320, static_cast<std::size_t>(rows) * 320);
}
std::string Rows(const Shot& s, int row0, int rows) {
  // Counts 320 bytes a row, as Rendered does, so equal arguments give strings that can be compared
  // byte by byte.
  return s.pixels.substr(static_cast<std::size_t>(row0) * 320, static_cast<std::size_t>(rows) * 320);
}
// Screen bytes compared without printing them all: the first difference.
::testing::AssertionResult Same(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  // When one string is the beginning of the other, i ends at the shorter length, and the sizes in
  // the message explain the difference.
  std::size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  return ::testing::AssertionFailure() << "first difference at byte " << i << " (x " << i % 320 << ", row "
                                       << i / 320 << " of the part compared), sizes " << got.size() << " and "
                                       << want.size();
}

TEST(PictureImport, OutsideProducersPicturesShowPixelForPixel) {
  const std::string python = PythonWithPillow();
  // Each command line runs inside the scratch directory, so the file names in it are relative.
  struct Producer {
    const char* name;
    bool present;
    // Writes pic.pcx from in.ppm (or from the picture's indices for Pillow)
    // and reads it back into back.ppm.
    std::string write, read;
  } producers[] = {
      {"ImageMagick", !Tool("convert").empty(), "convert in.ppm -type palette PCX:pic.pcx", "convert pic.pcx -depth 8 back.ppm"},
      {"Netpbm", !Tool("ppmtopcx").empty() && !Tool("pcxtoppm").empty(), "ppmtopcx -8bit in.ppm > pic.pcx 2>/dev/null",
       "pcxtoppm pic.pcx > back.ppm 2>/dev/null"},
      {"Pillow", !python.empty(),
       python + " -c \"from PIL import Image; Image.open('in.ppm').quantize(255, dither=0).save('pic.pcx')\"",
       python + " -c \"from PIL import Image; Image.open('pic.pcx').convert('RGB').save('back.ppm')\""},
  };
  // From a single pixel to the full width, with odd widths among them, for which a producer may
  // have to pad its lines.
  struct Size {
    int width, height;
  } sizes[] = {{1, 1}, {13, 7}, {77, 3}, {255, 201}, {320, 201}};
  bool any = false;
  for (const Producer& p : producers) {
    if (!p.present) continue;
    any = true;
    for (const Size& z : sizes) {
      const std::string what = std::string(p.name) + " " + std::to_string(z.width) + "x" + std::to_string(z.height);
      const std::string dir = ScratchDir("import_producers");
      WritePpm(dir + "/in.ppm", Pattern(z.width, z.height, static_cast<unsigned>(z.width + z.height)));
      // A producer that fails stops the test here, before the import could be blamed.
      ASSERT_EQ(RunShell(dir, p.write).status, 0) << what;
      const std::string file = ReadFile(dir + "/pic.pcx");
      // The import takes 8 bits in one plane and nothing else, so the file's own header is checked
      // first; otherwise a producer's choice of format would look like a fault of the import.
      ASSERT_EQ(file[kPcxBitsAt], 8) << what << ": the producer did not write 8 bits";
      ASSERT_EQ(file[kPcxPlanesAt], 1) << what;
      ASSERT_EQ(RunShell(dir, p.read).status, 0) << what;
      int w = 0, h = 0;
      std::string back;
      // The producer may have reduced the colours while writing, so the expected picture is what
      // it reads back from its own file, not the pattern it was given.
      ASSERT_TRUE(ReadPpm(dir + "/back.ppm", &w, &h, &back)) << what;
      ASSERT_EQ(w, z.width);
      ASSERT_EQ(h, z.height);
      const RunResult r = Import(dir, "pic", "s.png");
      ASSERT_EQ(r.status, 0) << what << ": " << r.err;
      ExpectPictureShown(ReadShot(dir + "/s.png"), w, h, back, what);
    }
  }
  // Producers that are absent are passed over one by one; the test is skipped only when not one
  // was found.
  if (!any) GTEST_SKIP() << "none of ImageMagick, Netpbm, Pillow is installed (make test installs them)";
}

TEST(PictureImport, PillowsPaddedLinesKeepTheirIndices) {
  const std::string python = PythonWithPillow();
  if (python.empty()) GTEST_SKIP() << "Pillow is not installed (make test installs it)";
  // Odd widths: Pillow pads every line to an even count.
  for (int width : {1, 3, 13, 299}) {
    const std::string dir = ScratchDir("import_pillow");
    const Picture pic = Pattern(width, 5, static_cast<unsigned>(width));
    std::string idx(pic.pixels.begin(), pic.pixels.end());
    // Raw indices and palette go to the script as files, so Pillow saves these very indices and
    // does not choose its own.
    WriteFile(dir + "/idx", idx);
    WriteFile(dir + "/pal", std::string(pic.palette.begin(), pic.palette.end()));
    const std::string script = "from PIL import Image\n"
                               "im = Image.frombytes('P', (" + std::to_string(width) + ", 5), open('idx', 'rb').read())\n"
                               "im.putpalette(open('pal', 'rb').read())\n"
                               "im.save('pic.pcx')\n"
                               "back = Image.open('pic.pcx')\n"
                               "open('back', 'wb').write(back.tobytes() + bytes(back.getpalette()))\n";
    WriteFile(dir + "/make.py", script);
    ASSERT_EQ(RunShell(dir, python + " make.py").status, 0);
    const std::string file = ReadFile(dir + "/pic.pcx");
    // Makes sure the file really has padded lines: with an odd width, an even line length means at
    // least one pad byte.
    EXPECT_EQ(WordAt(file, kPcxBytesPerLineAt) % 2, 0u);
    const std::string back = ReadFile(dir + "/back");
    // Pillow itself must read the same indices back, or the comparison with the shot would prove
    // nothing.
    ASSERT_EQ(back.substr(0, idx.size()), idx) << width;
    const RunResult r = Import(dir, "pic", "s.png");
    ASSERT_EQ(r.status, 0) << r.err;
    const Shot s = ReadShot(dir + "/s.png");
    // Here the indices themselves are compared, which the test of outside producers cannot do.
    std::string shown;
    for (int yy = 0; yy < 5; ++yy)
      for (int xx = 0; xx < width; ++xx) shown += static_cast<char>(s.at(xx, yy));
    EXPECT_EQ(shown, idx) << width;
    // The display holds Pillow's palette, widened back, bar colour 255.
    for (int i = 0; i < 255; ++i) {
      // In back the palette follows the indices, so for width 13 it starts at byte 13 * 5 = 65.
      std::string want;
      for (int k = 0; k < 3; ++k)
        want += static_cast<char>(Shown(static_cast<std::uint8_t>(back[idx.size() + static_cast<std::size_t>(i * 3 + k)])));
      ASSERT_TRUE(ShowsColour(s, i, want)) << width << " colour " << i;
    }
  }
}

TEST(PictureImport, SmallPictureSitsTopLeftWithStatusLineAndPaletteBar) {
  const std::string dir = ScratchDir("import_small");
  Picture pic = Pattern(37, 21, 4);
  // Its colour 0 is not black, and its colour 255 is black: the interface
  // text stays white all the same.
  pic.palette[0] = 200, pic.palette[1] = 100, pic.palette[2] = 40;
  // Bytes 765 to 767 are colour 255, as 255 * 3 = 765.
  pic.palette[765] = pic.palette[766] = pic.palette[767] = 0;
  WriteFile(dir + "/pic.pcx", EncodePcx(pic));
  const RunResult r = Import(dir, "pic", "s.png");
  ASSERT_EQ(r.status, 0) << r.err;
  const Shot s = ReadShot(dir + "/s.png");
  ExpectPictureShown(s, 37, 21, RgbOf(pic), "small picture");
  for (int i = 0; i < 255; ++i)
    for (int k = 0; k < 3; ++k)
      ASSERT_EQ(static_cast<std::uint8_t>(s.palette[static_cast<std::size_t>(i * 3 + k)]),
                Shown(pic.palette[static_cast<std::size_t>(i * 3 + k)]))
          << "colour " << i;
  // The display shows full white for colour 255 although the file has black there.
  EXPECT_EQ(s.palette.substr(255 * 3), "\xff\xff\xff");

  // The split area: the bar's two rows, then the status line in colour 255.
  struct Bar {
    int colour, col, row;
  };
  std::vector<Bar> bars;
  // Each colour is two columns wide, starting at column 1: colour 127 ends the first row in
  // columns 255 and 256.
  for (int i = 0; i <= 127; ++i) bars.push_back({i, 1 + 2 * i, kPaletteBarRow1});
  // Colour 127 appears a second time, at the start of the lower row in columns 1 and 2, and colour
  // 255 ends that row in columns 257 and 258.
  for (int i = 127; i <= 255; ++i) bars.push_back({i, 1 + 2 * (i - 127), kPaletteBarRow2});
  for (const Bar& b : bars)
    for (int yy = b.row; yy < b.row + kPaletteBarHeight; ++yy)
      for (int xx = b.col; xx <= b.col + 1; ++xx) ASSERT_EQ(s.at(xx, kSplitRow + yy), b.colour) << xx << "," << yy;
  // The columns just beside the bar must be empty: 0 on its left, 259 after the lower row, and 257
  // after the upper row, which is one colour shorter.
  EXPECT_EQ(s.at(0, kSplitRow + 5), 0);
  EXPECT_EQ(s.at(259, kSplitRow + 15), 0);
  EXPECT_EQ(s.at(257, kSplitRow + 5), 0);
  EXPECT_EQ(s.at(5, kSplitRow + kPaletteBarRow2 - 1), 0);  // between the rows
  // The expected status line is drawn with the same call, trailing blanks included, and its ten
  // rows are compared as pixels.
  const std::string status = Rendered(
      [] { x_bgprintf(kStatusX, kStatusRow, SplitScrnOffs, 255, 0, "PCX file %s loaded                  ", "pic.pcx"); },
      kStatusScreenRow, 10);
  EXPECT_TRUE(Same(Rows(s, kStatusScreenRow, 10), status));
}

TEST(PictureImport, WithoutThePaletteBlockTheHeadersSixteenColours) {
  const std::string dir = ScratchDir("import_header_palette");
  Picture pic = Pattern(30, 10, 8);
  // Keeps the indices within the sixteen colours that the header can describe.
  for (std::uint8_t& px : pic.pixels) px %= 16;
  PcxLayout layout;
  layout.palette_block = false;
  // Falls from 255 to 255 - 5 * 47 = 20, so no two components are equal before they are reduced.
  for (int i = 0; i < 48; ++i) layout.header_map.push_back(static_cast<std::uint8_t>(255 - 5 * i));
  WriteFile(dir + "/pic.pcx", EncodePcx(pic, layout));
  const RunResult r = Import(dir, "pic", "s.png");
  ASSERT_EQ(r.status, 0) << r.err;
  const Shot s = ReadShot(dir + "/s.png");
  for (int i = 0; i < 255; ++i) {
    std::string want;
    for (int k = 0; k < 3; ++k)
      want += static_cast<char>(i < 16 ? Shown(layout.header_map[static_cast<std::size_t>(i * 3 + k)]) : 0);
    ASSERT_TRUE(ShowsColour(s, i, want)) << "colour " << i;
  }
  // Colour 255 lies outside the header's sixteen as well, yet it is white and not black, because
  // the interface draws with it.
  EXPECT_EQ(s.palette.substr(255 * 3), "\xff\xff\xff");
  // With the block absent, the indices must still come through unchanged.
  for (int yy = 0; yy < 10; ++yy)
    for (int xx = 0; xx < 30; ++xx) ASSERT_EQ(s.at(xx, yy), pic.pixels[static_cast<std::size_t>(yy * 30 + xx)]);
}

TEST(PictureImport, NameIsFoundInAnyLetterCase) {
  const std::string dir = ScratchDir("import_case");
  const Picture pic = Pattern(11, 6, 2);
  WriteFile(dir + "/FONT.PCX", EncodePcx(pic));
  // Typed in lower case and without the extension, while the file on disk is in capitals.
  const RunResult r = Import(dir, "font", "s.png");
  ASSERT_EQ(r.status, 0) << r.err;
  const Shot s = ReadShot(dir + "/s.png");
  ExpectPictureShown(s, 11, 6, RgbOf(pic), "FONT.PCX");
  // The status line names the file as typed.
  EXPECT_TRUE(Same(Rows(s, kStatusScreenRow, 10),
                   Rendered([] { x_bgprintf(kStatusX, kStatusRow, SplitScrnOffs, 255, 0, "PCX file %s loaded                  ", "font.pcx"); },
                            kStatusScreenRow, 10)));
}

// A first picture, then one that must be refused: the message on the prompt
// page, and after a key the first picture, palette and split area exactly
// as they were.
struct Refusal {
  const char* what;
  std::string file;     // written as `name`; empty: no such file
  std::string message;  // at (kMessageX, kMessageRow)
  std::string name = "bad.pcx";
};

void ExpectRefused(const std::string& dir, const Refusal& c) {
  // The good picture is loaded first, so "nothing changed" is tested against a real picture and
  // not against an empty screen.
  const Picture good = Pattern(60, 40, 1);
  WriteFile(dir + "/good.pcx", EncodePcx(good));
  // An empty file text means that nothing is written. A caller who wants a file of zero bytes has
  // to create it before the call, as the PNG test does.
  if (!c.file.empty()) WriteFile(dir + "/" + c.name, c.file);
  // The first shot is taken after the good import. The added lines then import the bad one, shoot
  // the message while it waits for a key, dismiss it with Space and shoot the restored screen
  // before Esc ends the session.
  const RunResult r = Import(dir, "good", "before.png",
                             "key F2\ntype bad\nkey Enter\nshot message.png\nkey Space\nwait 1\nshot after.png\nkey Esc\n");
  // A headless run tells of the refusal: one line as it happens, status 4.
  ASSERT_EQ(r.status, 4) << c.what << ": " << r.err;
  // The whole error output is compared, so a second line or a missing one fails as well.
  EXPECT_EQ(r.err, "glyphster: F2: " + c.name + ": " + c.message + "\n") << c.what;
  const Shot before = ReadShot(dir + "/before.png");
  const Shot message = ReadShot(dir + "/message.png");
  const Shot after = ReadShot(dir + "/after.png");
  EXPECT_TRUE(Same(after.pixels, before.pixels)) << c.what;
  EXPECT_TRUE(Same(after.palette, before.palette)) << c.what;
  // The palette must hold while the message is still up, not only after the return.
  EXPECT_TRUE(Same(message.palette, before.palette)) << c.what;
  // The prompt page holds the hint and the message, nothing else; the split
  // area is untouched.
  static std::string text;
  // Static, and assigned anew on each call, because the lambda below may not capture c.
  text = c.message;
  // Draws the expected prompt page from nothing, so any remnant of the picture or of the typed
  // name would show as a difference. The message goes through "%s", which keeps a percent sign in
  // it from being taken as a format.
  const std::string page = Rendered(
      [] {
        x_printf(10, 60, VisiblePageOffs, 255, "DO NOT include extension!");
        x_printf(kMessageX, kMessageRow, VisiblePageOffs, 255, "%s", text.c_str());
      },
      0, kShownRows);
  EXPECT_TRUE(Same(Rows(message, 0, kShownRows), page)) << c.what;
  EXPECT_TRUE(Same(Rows(message, kShownRows, kSplitRows), Rows(before, kShownRows, kSplitRows))) << c.what;
}

TEST(PictureImport, BadPicturesAreRefusedAndNothingChanges) {
  // Each is one past its limit in one direction, 321 against 320 and 241 against 240, and small in
  // the other, so only that limit can refuse it.
  const std::string wide = EncodePcx(Pattern(321, 3, 1)), tall = EncodePcx(Pattern(2, 241, 1));
  std::vector<Refusal> cases = {
      {"no such file", "", "FILE NOT LOADED!!!!! Try without extension!"},
      {"wider than the page", wide, "PICTURE TOO LARGE: 321 x 3, at most 320 x 240"},
      {"taller than the page", tall, "PICTURE TOO LARGE: 2 x 241, at most 320 x 240"},
  };
  // The same list of bad files that the decoder test uses, here with the prefix the user sees
  // before the decoder's reason.
  for (const BadPcx& bad : BadPcxFiles())
    cases.push_back({bad.what, bad.file, std::string("BAD PCX FILE: ") + bad.why});
  for (const Refusal& c : cases) ExpectRefused(ScratchDir("import_refused"), c);
}

TEST(PictureImport, BadPngsAreRefusedAndNothingChanges) {
  // 4 x 3 pixels with three samples each make the 36 values.
  test_support::PngSpec spec = test_support::Spec(4, 3, 2, 8, std::vector<std::uint16_t>(36, 77));
  const std::string good = test_support::WritePng(spec);
  const std::size_t idat = test_support::FindChunk(good, "IDAT");
  std::string crc = good;
  // The signature takes 8 bytes, and the chunk's length and type 8 more, so the width fills bytes
  // 16 to 19. Changing byte 18 turns 4 into 260 while the stored CRC still belongs to the old
  // value.
  crc[18] ^= 1;
  std::vector<std::uint16_t> many;
  for (int i = 0; i < 300; ++i)
    for (int v : {i % 256, i / 256, 9}) many.push_back(static_cast<std::uint16_t>(v));
  // The zero bytes added to the two sheet cases make the files big enough for the claimed size to
  // be believable, so the sheet limit refuses them and not the check against the data. 5000 x 5000
  // is 25000000 pixels, over the 16777216 allowed, though each side alone would pass. Of the 300
  // colours one counts as background, hence 299 in the message.
  const Refusal cases[] = {
      {"empty", "", "BAD PNG FILE: not a PNG file", "bad.png"},
      {"signature then rubbish", good.substr(0, 8) + std::string(50, '\x17'),
       "BAD PNG FILE: [17][17][17][17]: invalid chunk type", "bad.png"},
      {"cut short in the rows", good.substr(0, idat + 12), "BAD PNG FILE: data end early", "bad.png"},
      {"bad CRC", crc, "BAD PNG FILE: IHDR: CRC error", "bad.png"},
      {"100000 x 100000", test_support::HeaderOnly(100000, 100000, 8, 6), "BAD PNG FILE: Invalid IHDR data", "bad.png"},
      {"60000 x 60000 in a small file", test_support::HeaderOnly(60000, 60000, 8, 6),
       "BAD PNG FILE: larger than its data", "bad.png"},
      {"wider than a sheet", test_support::HeaderOnly(32768, 2, 8, 6) + std::string(4096, '\0'),
       "PICTURE TOO LARGE: 32768 x 2, at most 32767 x 65535", "bad.png"},
      {"more pixels than a sheet", test_support::HeaderOnly(5000, 5000, 8, 6) + std::string(200000, '\0'),
       "PICTURE TOO LARGE: 5000 x 5000, at most 16777216 pixels", "bad.png"},
      {"300 colours", test_support::WritePng(test_support::Spec(300, 1, 2, 8, many)),
       "TOO MANY COLOURS: 299, at most 255 besides the background", "bad.png"},
  };
  for (const Refusal& c : cases) {
    // The file is written here as well because ExpectRefused takes an empty text to mean that
    // there is no file.
    const std::string dir = ScratchDir("import_refused_png");
    WriteFile(dir + "/bad.png", c.file);  // the empty one too
    ExpectRefused(dir, c);
  }
}

TEST(PictureImport, OutsideProducersBadPicturesAreRefused) {
  const std::string python = PythonWithPillow();
  const Picture two = [] {
    Picture p = Pattern(9, 4, 1);
    // Two indices, so the picture has no more than two colours and the producer can choose one bit
    // a pixel.
    for (std::uint8_t& px : p.pixels) px = px % 2 ? 1 : 2;
    return p;
  }();
  const Picture sixteen = [] {
    Picture p = Pattern(9, 4, 1);
    // 1 + px % 15 lies between 1 and 15, few enough for four planes of one bit.
    for (std::uint8_t& px : p.pixels) px = static_cast<std::uint8_t>(1 + px % 15);
    return p;
  }();
  // pic refers to one of the two pictures above, which outlive the table.
  struct Made {
    const char* what;
    bool present;
    const Picture& pic;
    std::string command;
  } made[] = {
      {"Netpbm's 2 colours, 1 bit", !Tool("ppmtopcx").empty(), two, "ppmtopcx in.ppm > bad.pcx 2>/dev/null"},
      {"Netpbm's 16 colours, 4 planes", !Tool("ppmtopcx").empty(), sixteen, "ppmtopcx in.ppm > bad.pcx 2>/dev/null"},
      {"Pillow's RGB, 3 planes", !python.empty(), two,
       python + " -c \"from PIL import Image; Image.open('in.ppm').save('bad.pcx')\""},
  };
  bool any = false;
  for (const Made& m : made) {
    if (!m.present) continue;
    any = true;
    const std::string dir = ScratchDir("import_made_bad");
    WritePpm(dir + "/in.ppm", m.pic);
    ASSERT_EQ(RunShell(dir, m.command).status, 0) << m.what;
    // The bytes just made are read back and written again under the same name. All the producers'
    // formats must end in the same reason, since the import looks for 8 bits in one plane.
    ExpectRefused(dir, {m.what, ReadFile(dir + "/bad.pcx"), "BAD PCX FILE: not 8 bits in one plane"});
  }
  if (!any) GTEST_SKIP() << "neither Netpbm nor Pillow is installed (make test installs them)";
}

TEST(PictureImport, MemoryRunningOutDuringAnImportEndsCleanly) {
  // The samples stay below 200, so the grey picture keeps within the number of colours an import
  // accepts.
  std::vector<std::uint16_t> grey;
  for (int i = 0; i < 90 * 50; ++i) grey.push_back(static_cast<std::uint16_t>(i * 7 % 200));
  const struct {
    const char* name;
    std::string file;
  } pictures[] = {{"pic.pcx", EncodePcx(Pattern(90, 50, 3))}, {"pic.png", WritePng(Spec(90, 50, 0, 8, grey))}};
  // Tells a failure before the import from one during it: a message with "(picture)" belongs to
  // the import.
  auto in_start_up = [](const RunResult& r) { return r.status != 0 && r.err.find("(picture)") == std::string::npos; };
  // The import's allocations come after start-up's.
  const long lo = StartUpAllocations();
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.name);
    const std::string dir = ScratchDir("import_no_memory");
    WriteFile(dir + "/" + p.name, p.file);
    // Runs a whole session with the hook set to n, the number of the allocation that is to fail.
    auto run = [&dir](long n) {
      return Import(dir, "pic", "s.png", "key Esc\n", {"GLYPHSTER_FAIL_ALLOC=" + std::to_string(n)});
    };
    // These three runs prove the hook and the count before they are relied on: the first
    // allocation fails in start-up, number 16384 is never reached, and number lo still belongs to
    // start-up.
    ASSERT_TRUE(in_start_up(run(1)));
    ASSERT_EQ(run(1 << 14).status, 0);  // past every allocation: the whole session
    ASSERT_TRUE(in_start_up(run(lo)));
    int failed = 0;
    // Fails the import's allocations one after another until a session runs through, which means
    // that n has passed the last of them.
    for (long n = lo + 1; n < lo + 12; ++n) {
      const RunResult r = run(n);
      if (r.status == 0) break;
      ++failed;
      // Status 1 and one exact line for each failing allocation: the program ends by itself and
      // neither crashes nor goes on with half a picture.
      EXPECT_EQ(r.status, 1) << n;
      EXPECT_EQ(r.err, "glyphster: out of memory (picture)\n") << n;
    }
    EXPECT_GE(failed, 1);
    // The loop makes at most 11 runs, so 11 failures would mean that it ended before any session
    // succeeded.
    EXPECT_LT(failed, 11);
  }
}

// In process: what the import keeps, replaces and leaves alone.
class ImportState : public ::testing::Test {
 protected:
  // Each test gets a directory named after itself and works inside it, because the names it types
  // carry no path. The old directory is kept for TearDown, and the screen is set up before the
  // glyph table.
  void SetUp() override {
    dir_ = ScratchDir(std::string("import_state_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_NE(getcwd(here_, sizeof here_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    SetModeX();
    SetUpScreen(true);
    InitGlyphTable();
  }
  // The globals outlive a test, so Pic is set to null after it is freed; otherwise the next test
  // would start with a pointer to released memory. The directory is restored last.
  void TearDown() override {
    ReleaseGlyphTable();
    core::FreeBitmap(Pic);
    Pic = nullptr;
    ASSERT_EQ(chdir(here_), 0);
  }
  // Types the name and Enter, then `after` for any key the command waits for.
  static void RunImport(const std::string& typed, const std::string& after = "") {
    // All the keys are queued before the command starts, since it runs to its end in this same
    // thread and nothing could type meanwhile.
    for (char c : typed + "\r" + after) machine::keyboard_push(static_cast<std::uint8_t>(c));
    LoadPictureCommand();
    // A key left over means that the command ended early or did not wait where it should, and it
    // would also spoil the next import.
    EXPECT_EQ(machine::keyboard_pending(), 0u) << typed;
  }
  static std::string Quartered(const Picture& p) {
    std::string q;
    // Pal holds components of 0 to 63, so the file's 200 is expected as 50.
    for (std::uint8_t v : p.palette) q += static_cast<char>(v / 4);
    return q;
  }
  std::string dir_;
  char here_[4096];
};

TEST_F(ImportState, SecondImportKeepsGlyphsAndHoldsOnePicture) {
  Picture one = Pattern(40, 30, 11);
  one.palette[765] = 8, one.palette[766] = 12, one.palette[767] = 16;  // a dark colour 255
  const Picture two = Pattern(320, 240, 12);
  WriteFile("one.pcx", EncodePcx(one));
  WriteFile("two.pcx", EncodePcx(two));
  core::Sprite* glyph = static_cast<core::Sprite*>(core::heap_alloc(8));
  const unsigned char cut[8] = {2, 3, 1, 2, 3, 4, 5, 6};
  std::memcpy(glyph, cut, 8);
  // The table now holds the glyph, which is why the test does not free it.
  SetGlyph('A', glyph);

  RunImport("one");
  ASSERT_NE(Pic, nullptr);
  // A copy, as the next import overwrites Pal.
  const std::string pal(reinterpret_cast<const char*>(Pal), sizeof Pal);
  EXPECT_TRUE(Same(pal, Quartered(one)));  // entry 255 keeps the loaded value
  // The first 765 bytes are the 255 colours taken from the picture.
  EXPECT_TRUE(Same(Dac().substr(0, 765), pal.substr(0, 765)));
  // 0x3F is 63, the highest 6-bit value, so the display has white where Pal keeps the file's dark
  // 2, 3, 4.
  EXPECT_EQ(Dac().substr(765), "\x3F\x3F\x3F");
  // Counted with one picture loaded; any later import must come back to this number.
  const std::size_t held = core::heap_live_blocks();

  // The first round replaces a small picture by a full page and the second replaces that by its
  // like. A picture that was not freed would raise the count each time.
  for (int round = 0; round < 2; ++round) {
    RunImport("two");
    EXPECT_EQ(core::heap_live_blocks(), held) << "one picture held, round " << round;
    // The same pointer and the same bytes: the glyph was neither moved nor rewritten.
    EXPECT_EQ(Fonts[std::uint8_t{'A'}], glyph);
    EXPECT_EQ(std::memcmp(Fonts[std::uint8_t{'A'}], cut, 8), 0);
    EXPECT_TRUE(Same(std::string(reinterpret_cast<const char*>(Pal), sizeof Pal), Quartered(two)));
    // The whole page holds the picture, rows under the split area too.
    EXPECT_TRUE(Same(Page(VisiblePageOffs), std::string(two.pixels.begin(), two.pixels.end())));
  }
}

TEST_F(ImportState, RefusedPictureChangesNothingTheEditorHolds) {
  const Picture pic = Pattern(50, 20, 13);
  WriteFile("pic.pcx", EncodePcx(pic));
  core::Sprite* glyph = static_cast<core::Sprite*>(core::heap_alloc(3));
  glyph[0] = glyph[1] = 1, glyph[2] = 9;
  SetGlyph('z', glyph);
  RunImport("pic");
  // From here to the count of live blocks, everything an import could change is copied, so that
  // each refusal can be compared with it.
  const std::string pal(reinterpret_cast<const char*>(Pal), sizeof Pal);
  const std::string dac = Dac();
  const std::string page = Page(VisiblePageOffs), split = Page(SplitScrnOffs).substr(0, kSplitRows * 320);
  const std::uint16_t visible = VisiblePageOffs;
  core::PLANAR_BITMAP* const pic_before = Pic;
  // The header and the four planes are taken as one block. Width counts the bytes of a plane's
  // row, so a picture 50 wide and 20 high has 4 * 13 * 20 = 1040 bytes of pixels.
  const std::string planar(reinterpret_cast<const char*>(Pic), sizeof(core::PLANAR_BITMAP) + 4u * Pic->Width * Pic->Height);
  core::Sprite* fonts[256];
  // Copies the 256 pointers and not the glyphs; the byte of 'z' checked below stands for the
  // contents.
  std::memcpy(fonts, Fonts, sizeof fonts);
  const std::size_t held = core::heap_live_blocks();

  std::string good = EncodePcx(Pattern(9, 9, 1));
  // 135 bytes leave 7 after the header's 128, too few for 9 x 9 pixels. The third file is wider
  // than the page.
  std::string planes = good, early = good.substr(0, 135), wide = EncodePcx(Pattern(400, 2, 1));
  planes[kPcxPlanesAt] = 4;
  std::vector<std::uint16_t> many;
  // 257 distinct colours are 256 besides the background, one more than allowed.
  for (int i = 0; i < 257; ++i)
    for (int v : {i % 256, i / 256, 0}) many.push_back(static_cast<std::uint16_t>(v));
  const std::string png = test_support::WritePng(test_support::Spec(3, 1, 0, 8, {0, 1, 2}));
  const struct {
    const char* what;
    std::string file, name = "bad.pcx";
  } cases[] = {{"several planes", planes},
               {"data end early", early},
               {"too wide", wide},
               {"no such file", ""},
               {"PNG cut short", png.substr(0, png.size() - 20), "bad.png"},
               {"PNG too large", test_support::HeaderOnly(400, 2, 8, 2), "bad.png"},
               {"PNG of 256 colours", test_support::WritePng(test_support::Spec(257, 1, 2, 8, many)), "bad.png"}};
  for (const auto& c : cases) {
    // Both names are cleared, because "bad" is typed without an extension and a file left by an
    // earlier case could be found in place of this one.
    std::remove("bad.pcx");
    std::remove("bad.png");
    if (!c.file.empty()) WriteFile(c.name, c.file);
    // The blank is the key that dismisses the message; RunImport checks that it was used.
    RunImport("bad", " ");
    EXPECT_TRUE(Same(std::string(reinterpret_cast<const char*>(Pal), sizeof Pal), pal)) << c.what;
    EXPECT_TRUE(Same(Dac(), dac)) << c.what;
    // The pointer is compared first, then the contents, so a picture freed and loaded again
    // elsewhere would also be noticed.
    EXPECT_EQ(Pic, pic_before) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Pic), planar.size()), planar) << c.what;
    EXPECT_EQ(std::memcmp(fonts, Fonts, sizeof fonts), 0) << c.what;
    EXPECT_EQ(Fonts[std::uint8_t{'z'}][2], 9) << c.what;
    EXPECT_EQ(VisiblePageOffs, visible) << c.what;
    EXPECT_TRUE(Same(Page(VisiblePageOffs), page)) << c.what;
    EXPECT_TRUE(Same(Page(SplitScrnOffs).substr(0, kSplitRows * 320), split)) << c.what;
    // Whatever the refused import allocated on its way must have been given back, however far it
    // got.
    EXPECT_EQ(core::heap_live_blocks(), held) << c.what;
  }
}

}  // namespace
