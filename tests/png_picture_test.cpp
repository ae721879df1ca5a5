// The PNG decoder in process: how each kind of PNG becomes colour indices
// and a palette, and what it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/picture.h"
#include "tests/support/png.h"

namespace {

using test_support::PngSpec;
using test_support::Spec;

constexpr core::PictureLimits kPage{320, 240, 320 * 240};

core::PictureRefusal Decode(const std::string& file, core::Picture* out, const core::PictureLimits& limits = kPage) {
  return core::DecodePicture(reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                             core::PictureFormat::kPng, limits, out);
}

std::string Rgb8(const core::Picture& p, int index) {
  return std::string(reinterpret_cast<const char*>(p.palette8 + 3 * index), 3);
}

struct Case {
  const char* what;
  PngSpec spec;
  std::vector<unsigned char> indices;  // as the decoder must give them
  std::vector<std::string> colours;    // palette8 entries from 0 on, the rest black
};

TEST(PngPicture, ColourTypesBecomeIndicesAndPalette) {
  const std::string black(3, '\0'), white(3, '\xff');
  const Case cases[] = {
      // Transparency is colour 0 and entry 0 black; opaque black is ink;
      // partly transparent pixels count as their colour.
      {"RGBA on transparency",
       Spec(3, 2, 6, 8, {9, 9, 9, 0, 0, 0, 0, 255, 250, 1, 2, 255, 0, 0, 0, 255, 5, 5, 5, 0, 250, 1, 2, 128}),
       {0, 1, 2, 1, 0, 2},
       {black, std::string(3, '\0'), "\xfa\x01\x02"}},
      // On white: the top-left colour is the background.
      {"RGB on white",
       Spec(2, 2, 2, 8, {255, 255, 255, 10, 20, 30, 40, 50, 60, 255, 255, 255}),
       {0, 1, 2, 0},
       {white, "\x0a\x14\x1e", "\x28\x32\x3c"}},
      // Distinct 8-bit colours stay distinct where their 6-bit levels agree.
      {"close colours",
       Spec(3, 1, 2, 8, {0, 0, 0, 200, 200, 200, 201, 200, 200}),
       {0, 1, 2},
       {black, "\xc8\xc8\xc8", "\xc9\xc8\xc8"}},
      // 16 bits: the high byte; levels equal in it are one colour.
      {"16-bit grey",
       Spec(4, 1, 0, 16, {0x0000, 0x8001, 0x80FF, 0xFF00}),
       {0, 1, 1, 2},
       {black, "\x80\x80\x80", white}},
      // A 16-bit colour key matches all 16 bits, not only the high byte.
      {"16-bit grey with a key",
       Spec(3, 1, 0, 16, {0x1234, 0x1200, 0x1234}, {}, {}, {0x1234}),
       {0, 1, 0},
       {black, "\x12\x12\x12"}},
      {"RGB with a key",
       Spec(3, 1, 2, 8, {7, 7, 7, 1, 2, 3, 7, 7, 8}, {}, {}, {7, 7, 8}),
       {1, 2, 0},
       {black, "\x07\x07\x07", "\x01\x02\x03"}},
      {"2-bit grey, levels widened",
       Spec(4, 1, 0, 2, {3, 0, 1, 2}),
       {0, 1, 2, 3},
       {white, black, "\x55\x55\x55", "\xaa\xaa\xaa"}},
      // Indexed: indices as stored, entry 0 keeps its place without tRNS.
      {"indexed 8-bit",
       Spec(3, 1, 3, 8, {2, 0, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
       {2, 0, 1},
       {"\x01\x02\x03", "\x04\x05\x06", "\x07\x08\x09"}},
      // The lowest fully transparent entry (3, not 5) swaps with entry 0;
      // partly transparent 1 keeps its place; 6 lies beyond PLTE: black.
      {"indexed 4-bit, transparent entry 3",
       Spec(4, 2, 3, 4, {3, 0, 5, 1, 6, 3, 2, 0},
        {10, 10, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15},
        {255, 128, 255, 0, 255, 0}),
       {0, 3, 5, 1, 6, 0, 2, 3},
       {"\x0d\x0d\x0d", "\x0b\x0b\x0b", "\x0c\x0c\x0c", "\x0a\x0a\x0a", "\x0e\x0e\x0e", "\x0f\x0f\x0f"}},
      {"indexed, entry 0 already transparent",
       Spec(2, 1, 3, 1, {1, 0}, {1, 1, 1, 2, 2, 2}, {0, 0}),
       {1, 0},
       {"\x01\x01\x01", "\x02\x02\x02"}},
      // Index 0 unused and nothing transparent: the top-left pixel's index
      // is the background; an opaque tRNS counts as none, a transparent
      // entry 0 or a pixel of index 0 keeps the indices.
      {"indexed, another background",
       Spec(3, 2, 3, 8, {2, 1, 2, 2, 3, 2}, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}),
       {0, 1, 0, 0, 3, 0},
       {"\x03\x03\x03", "\x02\x02\x02", "\x01\x01\x01", "\x04\x04\x04"}},
      {"indexed, another background, tRNS opaque",
       Spec(2, 1, 3, 8, {1, 2}, {1, 1, 1, 2, 2, 2, 3, 3, 3}, {255, 255, 255}),
       {0, 2},
       {"\x02\x02\x02", "\x01\x01\x01", "\x03\x03\x03"}},
      {"indexed, entry 0 transparent but unused",
       Spec(2, 1, 3, 8, {1, 2}, {1, 1, 1, 2, 2, 2, 3, 3, 3}, {0}),
       {1, 2},
       {"\x01\x01\x01", "\x02\x02\x02", "\x03\x03\x03"}},
      // What decides the background only in the last row: the rows are
      // numbered as they come, after a first look through the picture.
      {"RGBA, transparent only in the last row",
       Spec(2, 2, 6, 8, {5, 5, 5, 255, 9, 9, 9, 255, 9, 9, 9, 255, 1, 1, 1, 0}),
       {1, 2, 2, 0},
       {black, "\x05\x05\x05", "\x09\x09\x09"}},
      {"indexed, index 0 only in the last row",
       Spec(2, 2, 3, 8, {2, 1, 1, 0}, {1, 1, 1, 2, 2, 2, 3, 3, 3}),
       {2, 1, 1, 0},
       {"\x01\x01\x01", "\x02\x02\x02", "\x03\x03\x03"}},
  };
  for (const Case& c : cases) {
    core::Picture p;
    const core::PictureRefusal r = Decode(test_support::WritePng(c.spec), &p);
    ASSERT_EQ(r.why, core::PictureRefusal::kNone) << c.what << ": " << r.reason;
    EXPECT_EQ(p.width, static_cast<unsigned>(c.spec.width)) << c.what;
    EXPECT_EQ(p.height, static_cast<unsigned>(c.spec.height)) << c.what;
    EXPECT_EQ(p.pixels, c.indices) << c.what;
    for (int i = 0; i < 256; ++i) {
      const std::string want = i < static_cast<int>(c.colours.size()) ? c.colours[static_cast<std::size_t>(i)] : black;
      ASSERT_EQ(Rgb8(p, i), want) << c.what << ": entry " << i;
      for (int k = 0; k < 3; ++k) ASSERT_EQ(p.palette[3 * i + k], p.palette8[3 * i + k] / 4) << c.what << " " << i;
    }
    // Interlaced, the same picture reads the same.
    PngSpec laced = c.spec;
    laced.interlaced = true;
    core::Picture q;
    ASSERT_EQ(Decode(test_support::WritePng(laced), &q).why, core::PictureRefusal::kNone) << c.what;
    EXPECT_EQ(q.pixels, p.pixels) << c.what << ", interlaced";
    EXPECT_EQ(std::memcmp(q.palette8, p.palette8, sizeof p.palette8), 0) << c.what << ", interlaced";
  }
}

// A picture of n colours besides a black background, rows of 16.
PngSpec Colours(int n) {
  PngSpec s = test_support::Spec(16, (n + 1 + 15) / 16, 2, 8, {});
  for (int i = 0; i < s.width * s.height; ++i) {
    const int c = i <= n ? i : 0;
    for (int v : {c * 7 % 256, c / 37, 100}) s.samples.push_back(static_cast<std::uint16_t>(c ? v : 0));
  }
  return s;
}

TEST(PngPicture, AtMost255ColoursBesidesTheBackground) {
  core::Picture p;
  core::PictureRefusal r = Decode(test_support::WritePng(Colours(255)), &p);
  ASSERT_EQ(r.why, core::PictureRefusal::kNone) << r.reason;
  for (int i = 0; i <= 255; ++i) EXPECT_EQ(p.pixels[static_cast<std::size_t>(i)], i);
  for (int n : {256, 300}) {
    core::Picture untouched;
    untouched.width = 7;
    r = Decode(test_support::WritePng(Colours(n)), &untouched);
    EXPECT_EQ(r.why, core::PictureRefusal::kTooManyColours) << n;
    EXPECT_EQ(r.colours, static_cast<unsigned long>(n));
    EXPECT_EQ(untouched.width, 7u);
  }
}

TEST(PngPicture, BadFilesAndSizesAreRefusedFromTheHeader) {
  PngSpec spec = test_support::Spec(4, 3, 2, 8, {});
  spec.samples.assign(36, 77);
  spec.samples[3] = 1;
  const std::string good = test_support::WritePng(spec);
  const std::size_t idat = test_support::FindChunk(good, "IDAT"), iend = test_support::FindChunk(good, "IEND");
  std::string bad_ihdr_crc = good, bad_idat_crc = good, bad_depth = good;
  bad_ihdr_crc[18] ^= 1;       // the width's low byte, CRC left
  bad_idat_crc[idat + 9] ^= 1;  // inside the compressed rows
  // A text chunk claiming 1.6 GB in a file of a few bytes: skipped unread,
  // not allocated.
  const std::string huge_text = good.substr(0, idat) + std::string("\x61\x00\x00\xe0tEXt", 8) + "Comment";
  const struct {
    const char* what;
    std::string file;
    core::PictureRefusal::Why why;
    const char* reason;
  } cases[] = {
      {"empty", "", core::PictureRefusal::kBad, "not a PNG file"},
      {"signature then rubbish", good.substr(0, 8) + std::string(40, 'x'), core::PictureRefusal::kBad, nullptr},
      {"cut in the header", good.substr(0, 20), core::PictureRefusal::kBad, "data end early"},
      {"cut in the rows", good.substr(0, idat + 12), core::PictureRefusal::kBad, nullptr},
      {"cut before IEND", good.substr(0, iend), core::PictureRefusal::kBad, "data end early"},
      {"IHDR CRC", bad_ihdr_crc, core::PictureRefusal::kBad, "IHDR: CRC error"},
      {"text chunk of 1.6 GB", huge_text, core::PictureRefusal::kBad, "data end early"},
      {"IDAT CRC", bad_idat_crc, core::PictureRefusal::kBad, nullptr},
      {"100000 x 100000", test_support::HeaderOnly(100000, 100000, 8, 2), core::PictureRefusal::kBad, nullptr},
      {"60000 x 60000 in a small file", test_support::HeaderOnly(60000, 60000, 1, 0), core::PictureRefusal::kBad,
       "larger than its data"},
      {"bad depth", test_support::HeaderOnly(4, 4, 5, 2), core::PictureRefusal::kBad, nullptr},
      {"wider than the page", test_support::HeaderOnly(321, 3, 8, 2), core::PictureRefusal::kTooLarge, nullptr},
  };
  for (const auto& c : cases) {
    core::Picture untouched;
    untouched.width = 7;
    const core::PictureRefusal r = Decode(c.file, &untouched);
    EXPECT_EQ(r.why, c.why) << c.what << ": " << r.reason;
    if (c.why == core::PictureRefusal::kBad) { EXPECT_NE(r.reason[0], '\0') << c.what; }
    if (c.reason) { EXPECT_STREQ(r.reason, c.reason) << c.what; }
    EXPECT_EQ(untouched.width, 7u) << c.what;
    EXPECT_TRUE(untouched.pixels.empty()) << c.what;
  }
  core::Picture p;
  core::PictureRefusal r = Decode(test_support::HeaderOnly(321, 3, 8, 2), &p);
  EXPECT_EQ(r.width, 321u);
  EXPECT_EQ(r.height, 3u);
  // The pixel count limit too, and the picture itself within all limits.
  EXPECT_EQ(Decode(good, &p, core::PictureLimits{4, 3, 11}).why, core::PictureRefusal::kTooLarge);
  EXPECT_EQ(Decode(good, &p, core::PictureLimits{4, 3, 12}).why, core::PictureRefusal::kNone);
  EXPECT_EQ(p.pixels, std::vector<unsigned char>({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Chunks the picture does not need, sound or not, change nothing.
  const std::string with_text = good.substr(0, idat) + test_support::Chunk("tEXt", std::string("Comment\0hi", 10)) +
                                test_support::Chunk("gAMA", std::string("\0\0\x27\x10", 4)) + good.substr(idat);
  core::Picture q;
  ASSERT_EQ(Decode(with_text, &q).why, core::PictureRefusal::kNone);
  EXPECT_EQ(q.pixels, p.pixels);
}

}  // namespace

namespace {

// A compressed stream that goes on after the rows is not inflated past them
// (a file of a few megabytes can carry gigabytes of zeros there): the rows
// are read as from the file without the tail, plain or interlaced, at sizes
// where passes of the interlacing have no columns or no rows. What follows
// the rows must still be whole, as in any file.
TEST(PngPicture, WhatFollowsTheRowsIsNotInflated) {
  std::vector<std::uint16_t> rgb, indices;
  for (int i = 0; i < 40 * 20; ++i) {
    for (int v : {i % 7 * 30, i % 3 * 60, 200}) rgb.push_back(static_cast<std::uint16_t>(i % 5 ? v : 0));
    indices.push_back(static_cast<std::uint16_t>(i % 4));
  }
  const std::vector<std::uint8_t> plte{0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  const struct {
    const char* what;
    PngSpec spec;
  } cases[] = {
      {"RGB 40 x 20", Spec(40, 20, 2, 8, rgb)},
      {"indexed 40 x 20, 2 bits", Spec(40, 20, 3, 2, indices, plte)},
      {"indexed 1 x 1", Spec(1, 1, 3, 8, {2}, plte)},
      {"indexed 3 x 5", Spec(3, 5, 3, 8, std::vector<std::uint16_t>(indices.begin(), indices.begin() + 15), plte)},
      {"RGB 7 x 1", Spec(7, 1, 2, 8, std::vector<std::uint16_t>(rgb.begin(), rgb.begin() + 21))},
  };
  const core::PictureLimits any{};
  for (bool interlaced : {false, true}) {
    for (const auto& c : cases) {
      const std::string what = std::string(c.what) + (interlaced ? ", interlaced" : "");
      PngSpec spec = c.spec;
      spec.interlaced = interlaced;
      const std::string plain = test_support::WritePng(spec);
      const std::string tailed = test_support::PngWithZerosAfterRows(plain, std::uint64_t{64} << 20);
      core::Picture want, got;
      ASSERT_EQ(Decode(plain, &want, any).why, core::PictureRefusal::kNone) << what;
      const core::PictureRefusal r = Decode(tailed, &got, any);
      ASSERT_EQ(r.why, core::PictureRefusal::kNone) << what << ": " << r.reason;
      EXPECT_EQ(got.pixels, want.pixels) << what;
      EXPECT_EQ(std::memcmp(got.palette8, want.palette8, sizeof want.palette8), 0) << what;
    }
  }
  // Cut short, or a CRC wrong, after the rows: refused as before.
  const std::string tailed = test_support::PngWithZerosAfterRows(test_support::WritePng(cases[0].spec), 64u << 20);
  const std::size_t iend = tailed.size() - 12;
  std::string bad_crc = tailed;
  bad_crc[iend - 1] ^= 1;  // the last IDAT's CRC
  const struct {
    const char* what;
    std::string file;
    const char* reason;
  } bad[] = {
      {"without IEND", tailed.substr(0, iend), "data end early"},
      {"cut in the last IDAT", tailed.substr(0, iend - 100), "data end early"},
      {"the last IDAT's CRC", bad_crc, "IDAT: CRC error"},
  };
  for (const auto& b : bad) {
    core::Picture untouched;
    const core::PictureRefusal r = Decode(b.file, &untouched, any);
    EXPECT_EQ(r.why, core::PictureRefusal::kBad) << b.what;
    EXPECT_STREQ(r.reason, b.reason) << b.what;
    EXPECT_TRUE(untouched.pixels.empty()) << b.what;
  }
}

}  // namespace
