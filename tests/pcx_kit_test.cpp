// The picture kit in process: decoding PCX data, the planar form and the
// planar blit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "GAMEDEV/gamedev.h"
#include "LIBRARY/XLIB/xlib.h"
#include "core/heap.h"
#include "tests/support/files.h"
#include "tests/support/pcx.h"
#include "tests/support/screen.h"

namespace {

using namespace test_support;

// Builds PCX files in memory, decodes them and compares pixels, palette and refusal reason with
// the picture they were made from. Decoded owns one result: it frees the bitmap when it goes out
// of scope and starts its palette at 0x77, so that a palette nobody wrote can be told from a
// loaded one. Decode fills it from a byte string, and the heap counters around a decode show what
// was allocated or kept. The last tests carry the bitmap on into planes and onto a screen page,
// and load a file by name.
struct Decoded {
  core::LINEAR_BITMAP* bm = nullptr;
  core::PictureRefusal refusal;
  // Taken once, at construction, and declared after refusal because members are initialised in the
  // order they are declared.
  const char* why = refusal.reason;
  unsigned char palette[768];
  Decoded() { std::memset(palette, 0x77, sizeof palette); }
  ~Decoded() { core::FreeBitmap(bm); }
  // Gives an empty string when there is no bitmap. The product is taken in size_t, and the rows
  // are read as one block with no gap between them.
  std::string pixels() const {
    return bm ? std::string(reinterpret_cast<const char*>(core::BitmapData(bm)), std::size_t{bm->Width} * bm->Height)
              : "";
  }
};

// Through the one decoder and the kit's bitmap, as LoadPCX decodes.
void Decode(const std::string& file, Decoded* d) {
  core::Picture picture;
  d->refusal = core::DecodePicture(reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                                   core::PictureFormat::kPcx, {}, &picture);
  // On a refusal bm stays null and the palette keeps its 0x77 filling, which the tests of bad
  // pictures look for.
  if (d->refusal) return;
  d->bm = PictureBitmap(picture);
  std::memcpy(d->palette, picture.palette, sizeof d->palette);
}

std::string Indices(const Picture& p) { return std::string(p.pixels.begin(), p.pixels.end()); }

TEST(PcxDecode, ScanLinesPadsAndRunsComeOutAsThePicture) {
  // A bytes_per_line above the width means pad bytes that must not reach the bitmap: 13 pixels in
  // 20 bytes leave 7 to drop on each line.
  struct Case {
    const char* what;
    int width, height, bytes_per_line;
    bool across;
  } cases[] = {
      {"odd width, no pad", 13, 7, 13, false},
      {"one pad byte, as Pillow writes", 13, 7, 14, false},
      {"wide pad", 13, 7, 20, false},
      {"runs across scan lines", 101, 9, 101, true},
      {"runs across lines and pads", 101, 9, 104, true},
      {"one pixel", 1, 1, 1, false},
      {"one column", 1, 77, 2, true},
      {"the whole page", 320, 240, 320, true},
  };
  for (const Case& c : cases) {
    // The seed comes from the size alone, so the three 13 x 7 cases (seed 13 * 7 + 7 = 98) encode
    // the same picture and differ only in their padding.
    const Picture pic = Pattern(c.width, c.height, static_cast<unsigned>(c.width * 7 + c.height));
    PcxLayout layout;
    layout.bytes_per_line = c.bytes_per_line;
    layout.runs_across_lines = c.across;
    Decoded d;
    Decode(EncodePcx(pic, layout), &d);
    // An ASSERT, since the checks below read through the pointer.
    ASSERT_NE(d.bm, nullptr) << c.what << ": " << d.why;
    EXPECT_EQ(d.bm->Width, c.width) << c.what;
    EXPECT_EQ(d.bm->Height, c.height) << c.what;
    EXPECT_EQ(d.bm->OriginX, 0);
    EXPECT_EQ(d.bm->OriginY, 0);
    EXPECT_EQ(d.pixels(), Indices(pic)) << c.what;
  }
}

// A 5 x 2 picture, 6 bytes a line, from hand-written data.
std::string Small(const std::string& data) {
  Picture pic;
  pic.width = 5;
  pic.height = 2;
  // The pixels only have to satisfy the encoder: everything after the header is cut off again and
  // the caller's data put in its place.
  pic.pixels.assign(10, 0);
  pic.palette.assign(768, 0);
  PcxLayout layout;
  layout.palette_block = false;
  std::string file = EncodePcx(pic, layout).substr(0, core::kPcxHeaderBytes);
  // Six bytes for five pixels leave one pad byte at the end of each line, which the streams below
  // have to count in.
  PutWord(file, kPcxBytesPerLineAt, 6);
  return file + data;
}

TEST(PcxDecode, HandWrittenStreams) {
  // A byte from 0xC1 to 0xFF is a run of its low six bits, so 0xC3 0x07 stands for three sevens.
  // The data strings are built with their length because some contain zero bytes, where a plain
  // literal would end. In the third stream the run of four 0x0A fills the last pixel of line one,
  // the pad, and two pixels of line two.
  struct Case {
    const char* what;
    std::string data;
    std::string pixels;
  } cases[] = {
      // 1 2 7 7 7, pad 9, then 8 and a run of five of which four fit.
      {"literals and runs", std::string("\x01\x02\xC3\x07\x09\x08\xC5\x06", 8),
       "\x01\x02\x07\x07\x07\x08\x06\x06\x06\x06"},
      {"a run of count 0 writes nothing", std::string("\xC0\x55\x01\xC0\x66\x02\x03\x04\x05\x00\xC5\x09", 12),
       "\x01\x02\x03\x04\x05\x09\x09\x09\x09\x09"},
      {"a run over the pad goes into the next line", std::string("\x01\x02\x03\x04\xC4\x0A\x0B\x0C\x0D", 9),
       "\x01\x02\x03\x04\x0A\x0A\x0A\x0B\x0C\x0D"},
      {"data beyond the last pixel are ignored", std::string("\xCB\x01\xC1\xFF\x00\xC0", 6),
       "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"},
  };
  for (const Case& c : cases) {
    Decoded d;
    Decode(Small(c.data), &d);
    ASSERT_NE(d.bm, nullptr) << c.what << ": " << d.why;
    EXPECT_EQ(d.pixels(), c.pixels) << c.what;
  }
}

TEST(PcxDecode, PaletteBlockOnlyForVersionFiveWithItsMarker) {
  Picture pic = Pattern(9, 4, 3);
  for (int i = 0; i < 768; ++i) pic.palette[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i % 256);
  PcxLayout layout;
  // The values run from 3 to 191 and divide by 4 to 0 to 47, so each header byte leaves its own
  // mark in the palette and a shifted read would show.
  for (int i = 0; i < 48; ++i) layout.header_map.push_back(static_cast<std::uint8_t>(4 * i + 3));
  std::string with_block = EncodePcx(pic, layout);
  std::string marker_wrong = with_block;
  // The block is one marker byte and 768 palette bytes at the very end, so the marker stands 769
  // bytes before the end.
  marker_wrong[marker_wrong.size() - 769] = 11;
  layout.version = 3;
  const std::string old_version = EncodePcx(pic, layout);
  // Back to version 5, so that the last file differs from the first by the absent block alone.
  layout.version = 5;
  layout.palette_block = false;
  const std::string no_block = EncodePcx(pic, layout);

  // The zeros stay for whatever is not set below: with the header's palette, colours 16 to 255 are
  // expected black.
  std::string from_block(768, '\0'), from_header(768, '\0');
  // File components of 0 to 255 become 0 to 63 in the decoded palette, as 255 / 4 = 63.
  for (int i = 0; i < 768; ++i) from_block[static_cast<std::size_t>(i)] = static_cast<char>(pic.palette[static_cast<std::size_t>(i)] / 4);
  for (int i = 0; i < 48; ++i) from_header[static_cast<std::size_t>(i)] = static_cast<char>(i);  // (4i + 3) / 4

  struct Case {
    const char* what;
    const std::string& file;
    const std::string& palette;
  } cases[] = {
      {"version 5, marker 12", with_block, from_block},
      {"version 5, marker not 12", marker_wrong, from_header},
      {"version 3 with a block", old_version, from_header},
      {"version 5, no block", no_block, from_header},
  };
  for (const Case& c : cases) {
    Decoded d;
    Decode(c.file, &d);
    ASSERT_NE(d.bm, nullptr) << c.what << ": " << d.why;
    // The pixels must be the same whichever palette was chosen.
    EXPECT_EQ(d.pixels(), Indices(pic)) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.palette), 768), c.palette) << c.what;
  }
}

TEST(PcxDecode, BadPicturesSayWhyAndLeaveThePaletteAlone) {
  std::vector<BadPcx> cases = BadPcxFiles();
  cases.push_back({"empty", "", "short header"});
  for (const BadPcx& c : cases) {
    // Counted before the decode and again while d is still alive, so a block kept after a refusal
    // shows up and is not hidden by d's destructor.
    const std::size_t live = core::heap_live_blocks();
    Decoded d;
    Decode(c.file, &d);
    EXPECT_EQ(d.bm, nullptr) << c.what;
    EXPECT_STREQ(d.why, c.why) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.palette), 768), std::string(768, '\x77')) << c.what;
    EXPECT_EQ(core::heap_live_blocks(), live) << c.what;
  }
}

TEST(PcxDecode, AllocatesNoMoreThanTheDataCanFill) {
  // 2k data bytes give at most 63k pixels: k runs of 63.
  const int runs = 40;
  std::string data;
  // 0xFF is a run of 63, the longest there is, so 40 pairs make 80 bytes and 40 * 63 = 2520
  // pixels, exactly the 63 x 40 the header asks for.
  for (int i = 0; i < runs; ++i) data += std::string("\xFF\x05", 2);
  Picture pic;
  pic.width = 63;
  pic.height = runs;
  pic.pixels.assign(63 * runs, 5);
  PcxLayout no_palette;
  no_palette.palette_block = false;
  std::string file = EncodePcx(pic, no_palette).substr(0, core::kPcxHeaderBytes);  // the header alone
  {
    Decoded d;
    Decode(file + data, &d);
    ASSERT_NE(d.bm, nullptr) << d.why;
    EXPECT_EQ(d.pixels(), std::string(63 * runs, '\x05'));
  }
  // One row more than the data can hold is refused before anything is
  // allocated.
  PutWord(file, kPcxYMaxAt, runs);
  // YMax names the last row, so a value of 40 means 41 rows: 41 * 63 = 2583 pixels against the
  // 2520 the runs can give.
  const std::size_t before = core::heap_allocations();
  Decoded d;
  Decode(file + data, &d);
  EXPECT_EQ(d.bm, nullptr);
  EXPECT_STREQ(d.why, "larger than its data");
  EXPECT_EQ(core::heap_allocations(), before);
}

TEST(PcxKit, PlanarFormAndBlitKeepEveryPixelButColourZero) {
  SetModeX();
  test_support::SetUpScreen(false);
  // The widths cover every remainder by 4, hence each possible number of pad columns, and the full
  // width of the page.
  for (int width : {1, 2, 3, 4, 5, 13, 320}) {
    const Picture pic = Pattern(width, 9, static_cast<unsigned>(width));
    Decoded d;
    Decode(EncodePcx(pic), &d);
    ASSERT_NE(d.bm, nullptr);
    core::PLANAR_BITMAP* planar = LinearToPlanar(d.bm);
    ASSERT_NE(planar, nullptr);
    // Rounded up: 5 pixels need 2 bytes in each plane, 13 need 4.
    const int plane_row = (width + 3) / 4;
    EXPECT_EQ(planar->Width, plane_row);
    EXPECT_EQ(planar->Height, 9);
    // Plane p holds columns p, p + 4, ...; the pad pixels are 0.
    const unsigned char* data = core::BitmapData(planar);
    for (int p = 0; p < 4; ++p)
      for (int r = 0; r < 9; ++r)
        for (int c = 0; c < plane_row; ++c) {
          // The data hold the four planes one after another, nine rows each. With width 5, plane 1
          // has column 1 and then column 5, which lies beyond the picture and must be 0.
          const int px = 4 * c + p;
          const int want = px < width ? pic.pixels[static_cast<std::size_t>(r * width + px)] : 0;
          ASSERT_EQ(data[(p * 9 + r) * plane_row + c], want) << width << " " << px << "," << r;
        }
    // Blitted at (0, 3) onto a page of colour 200, colour 0 lets it show.
    x_rect_fill(0, 0, 320, 240, HiddenPageOffs, 200);
    BltPlanar(planar, 0, 3, HiddenPageOffs);
    // Looks at the three rows above the blit and up to four columns to its right, so that pad
    // pixels drawn by mistake would be seen.
    for (int r = 0; r < 12; ++r)
      for (int xx = 0; xx < std::min(width + 4, 320); ++xx) {
        // Outside the picture v is 0 too, so one rule serves both cases: where v is 0 the 200
        // beneath must still be there.
        const int v = r >= 3 && xx < width ? pic.pixels[static_cast<std::size_t>((r - 3) * width + xx)] : 0;
        ASSERT_EQ(x_get_pix(xx, r, HiddenPageOffs), v == 0 ? 200 : v) << width << " " << xx << "," << r;
      }
    // The linear bitmap still belongs to d, so the planar one is released apart from it.
    core::FreeBitmap(planar);
  }
}

// LoadPCX opens the host name it is given; the typed name's letter case is
// resolved before, in one place (dos_names_test.cpp).
TEST(PcxKit, LoadPcxReadsTheNamedFile) {
  const std::string dir = ScratchDir("pcx_kit_case");
  const Picture pic = Pattern(7, 3, 9);
  WriteFile(dir + "/FONT.PCX", EncodePcx(pic));
  Decoded d;
  // The returned bitmap passes to d, which frees it; the palette and the refusal are filled
  // through the pointers.
  d.bm = LoadPCX((dir + "/FONT.PCX").c_str(), d.palette, &d.refusal);
  Decoded missing;
  // This name differs from the file on disk by more than letter case, so it is missing on any file
  // system.
  missing.bm = LoadPCX((dir + "/fonts.pcx").c_str(), missing.palette, &missing.refusal);
  ASSERT_NE(d.bm, nullptr) << d.why;
  EXPECT_EQ(d.pixels(), Indices(pic));
  EXPECT_EQ(missing.bm, nullptr);
  EXPECT_STREQ(missing.why, "cannot be opened");
}

}  // namespace
