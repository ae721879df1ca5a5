// The readers of other programs' fonts, in process: what each gives of a
// small font, PCF in every layout bdftopcf writes read as its BDF, PSF's
// Unicode tables, and hostile files (truncated, huge counts, offsets past
// the end, gzip bombs) refused with a reason.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "core/bdf_font.h"
#include "core/bmfont_font.h"
#include "core/gunzip.h"
#include "core/pcf_font.h"
#include "core/psf_font.h"
#include "core/sfnt_font.h"
#include "tests/support/fonts.h"
#include "tests/support/tools.h"

namespace {

using namespace test_support;

// The pointer borrows from `s`, so the string must outlive its use. The fonts hold zero bytes,
// which is why callers pass size() alongside it instead of relying on a terminator.
const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Runs one reader that must accept its input, with the reader's own reason as the failure message.
// A refusal doesn't end the test, so callers assert the glyph count before they index `glyphs`.
core::BitmapFont Read(bool (*reader)(const unsigned char*, std::size_t, core::BitmapFont*, std::string*),
                      const std::string& bytes) {
  core::BitmapFont f;
  std::string why;
  // EXPECT and not ASSERT: gtest's ASSERT returns without a value, which won't compile in a
  // function that returns a font.
  EXPECT_TRUE(reader(Bytes(bytes), bytes.size(), &f, &why)) << why;
  return f;
}

// A glyph as text: its characters, placement and bitmap.
std::string Describe(const core::FontGlyph& g) {
  std::string s;
  // The code is printed in decimal despite the U+ prefix: a lower-case j (0x6A) comes out as
  // "U+106", and a space as "U+32".
  for (char32_t cp : g.chars) s += "U+" + std::to_string(static_cast<unsigned>(cp)) + " ";
  s += std::to_string(g.width) + "x" + std::to_string(g.height) + " at " + std::to_string(g.left) + "," +
       std::to_string(g.top) + " advance " + std::to_string(g.advance) + "\n";
  // A glyph without rows ends after the header line, as the space in the BDF test does.
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) s += g.Pixel(x, y) ? '#' : '.';
    s += '\n';
  }
  return s;
}

TEST(FontReaders, BdfGivesBearingsBaselineAdvancesAndNames) {
  const core::BitmapFont f = Read(core::ReadBdf, MiniBdf());
  EXPECT_STREQ(f.format, "BDF");
  EXPECT_EQ(f.family, "Mini");
  EXPECT_EQ(f.style, "Bold");
  EXPECT_EQ(f.copyright, "Public domain, \"test\"");
  EXPECT_EQ(f.ascent, 7);
  EXPECT_EQ(f.descent, 2);
  ASSERT_EQ(f.glyphs.size(), 5u);
  // Column -1 puts the glyph's left edge one pixel before the pen. Its top is 6 above the baseline
  // and it has 8 rows, so the last two hang below, which is the font's descent of 2.
  EXPECT_EQ(Describe(f.glyphs[2]), "U+106 3x8 at -1,6 advance 3\n..#\n...\n..#\n..#\n..#\n..#\n..#\n##.\n");
  EXPECT_EQ(Describe(f.glyphs[0]), "U+32 0x0 at 0,0 advance 4\n");
  EXPECT_EQ(f.glyphs[4].chars, std::vector<char32_t>{0x263A});
}

// The same one-glyph font is read under several registry and encoding pairs. Latin-2's 0xA1 must
// become U+0104 and KOI8-R's 0xC1 the Cyrillic U+0430, while Latin-1 and ISO10646 codes pass
// through unchanged.
TEST(FontReaders, BdfCodesOfOtherCharacterSetsBecomeUnicode) {
  const struct {
    const char* registry;
    const char* encoding;
    long code;
    char32_t want;  // 0: no character
  } cases[] = {
      {"ISO8859", "1", 0xE9, 0xE9},
      {"ISO8859", "2", 0xA1, 0x104},
      {"KOI8", "R", 0xC1, 0x430},
      {"ISO10646", "1", 0x1F600, 0x1F600},
      {"FontSpecific", "0", 65, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.registry) + "-" + c.encoding);
    // ENCODING is written in decimal, so 0xE9 goes in as 233. The bitmap row 80 sets just the top
    // bit, the single column of a 1 x 1 glyph.
    const std::string bdf = "STARTFONT 2.1\nFONT x\nSIZE 8 75 75\nFONTBOUNDINGBOX 1 1 0 0\nSTARTPROPERTIES 2\n"
                            "CHARSET_REGISTRY \"" + std::string(c.registry) + "\"\nCHARSET_ENCODING \"" + c.encoding +
                            "\"\nENDPROPERTIES\nCHARS 1\nSTARTCHAR g\nENCODING " + std::to_string(c.code) +
                            "\nDWIDTH 2 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\nENDFONT\n";
    const core::BitmapFont f = Read(core::ReadBdf, bdf);
    ASSERT_EQ(f.glyphs.size(), 1u);
    // A code with no known Unicode character leaves the list empty, but the glyph itself stays in
    // the font, as the count of 1 above requires.
    EXPECT_EQ(f.glyphs[0].chars, c.want ? std::vector<char32_t>{c.want} : std::vector<char32_t>{});
  }
}

// bdftopcf's byte and bit orders, row paddings and scan units, and the gzip
// it is shipped in: every layout gives the font its BDF gives.
TEST(FontReaders, PcfOfEveryLayoutReadsAsItsBdf) {
  if (Tool("bdftopcf").empty()) GTEST_SKIP() << "no bdftopcf (xfonts-utils)";
  const core::BitmapFont bdf = Read(core::ReadBdf, MiniBdf());
  // -l turns the bit order and -L the byte order, -p pads each row to that many bytes and -u sets
  // the scan unit. Byte order matters only within a unit of more than one byte, so both orders are
  // also tried with units of 2 or 4.
  const std::vector<std::vector<std::string>> layouts = {
      {}, {"-l"}, {"-L"}, {"-l", "-L"}, {"-p1"}, {"-p2", "-u2"}, {"-p4", "-u4"}, {"-l", "-p4", "-u2"}, {"-L", "-p2", "-u2"}, {"-l", "-L", "-p4", "-u4"}};
  for (const auto& options : layouts) {
    std::string what = "bdftopcf";
    for (const std::string& o : options) what += " " + o;
    SCOPED_TRACE(what);
    const std::string pcf = Pcf(MiniBdf(), options);
    std::string unpacked, why;
    const std::string gz = Gzip(pcf);
    ASSERT_EQ(core::Gunzip(Bytes(gz), gz.size(), 1 << 20, &unpacked, &why), core::GunzipResult::kOk) << why;
    ASSERT_EQ(unpacked, pcf);
    // Reading `pcf` covers the gzipped form too, since the unpacked bytes were just asserted equal
    // to it.
    const core::BitmapFont f = Read(core::ReadPcf, pcf);
    EXPECT_EQ(f.family, bdf.family);
    EXPECT_EQ(f.copyright, bdf.copyright);
    EXPECT_EQ(f.ascent, bdf.ascent);
    EXPECT_EQ(f.descent, bdf.descent);
    ASSERT_EQ(f.glyphs.size(), bdf.glyphs.size());
    // Glyphs are compared index by index, so the PCF reader must also keep the order the BDF
    // reader gives.
    for (std::size_t i = 0; i < f.glyphs.size(); ++i) EXPECT_EQ(Describe(f.glyphs[i]), Describe(bdf.glyphs[i]));
  }
}

TEST(FontReaders, PsfTablesGiveEveryCharacterOfAGlyph) {
  // Glyph 0 stands for A, Alpha and A-with-ring as a sequence (skipped);
  // glyph 1 for nothing (no glyph the console shows); glyph 2 for the
  // underscore, whose ink ends the capitals' rows: the baseline.
  const std::string a = "\x18\x24\x42\x7e\x42\x42\x00\x00", blank(8, '\0'), under = "\x00\x00\x00\x00\x00\x00\xff\x00";
  // In the first table entry CE 91 is UTF-8 for Alpha and FE opens a sequence, here A plus the
  // combining ring CC 8A. The literal is split after \xFE because the A that follows is a hex
  // digit and would be taken into the escape.
  const core::BitmapFont f =
      Read(core::ReadPsf, Psf2(8, 8, {a, blank, under}, {"A\xCE\x91\xFE" "A\xCC\x8A", "", "_"}));
  // The glyph with no characters is dropped, so the underscore, third in the file, is found at
  // index 1.
  ASSERT_EQ(f.glyphs.size(), 2u);
  EXPECT_EQ(f.glyphs[0].chars, (std::vector<char32_t>{'A', 0x391}));
  EXPECT_EQ(f.glyphs[1].chars, std::vector<char32_t>{'_'});
  // The A has ink in rows 0 to 5 and the underscore in row 6. The baseline lies between them: 6 of
  // the cell's 8 rows are above it and 2 below.
  EXPECT_EQ(f.ascent, 6);
  EXPECT_EQ(f.descent, 2);
  EXPECT_EQ(f.glyphs[0].top, 6);

  // PSF1 without a table: glyph N is code page 437's character N.
  std::string psf1("\x36\x04\x00\x08", 4);
  // The header's third byte, 0, means 256 glyphs and no Unicode table; its fourth gives 8 bytes a
  // glyph, so 2048 bytes of bitmaps must follow.
  psf1 += std::string(256 * 8, '\x81');
  const core::BitmapFont g = Read(core::ReadPsf, psf1);
  ASSERT_EQ(g.glyphs.size(), 256u);
  EXPECT_EQ(g.glyphs[1].chars, std::vector<char32_t>{0x263A});
  // All 256 glyphs are kept, so an index is also the code page 437 code: 0xE9 there is the capital
  // Theta, U+0398.
  EXPECT_EQ(g.glyphs[0xE9].chars, std::vector<char32_t>{0x398});
}

// zeros, `n` of them, gzipped in pieces, so that no one block is large.
std::string GzippedZeros(std::size_t n) {
  z_stream z{};
  // 15 is the largest window, and the added 16 makes zlib write a gzip header and trailer instead
  // of its own wrapper.
  deflateInit2(&z, 9, Z_DEFLATED, 16 + 15, 9, Z_DEFAULT_STRATEGY);
  // One block of 1 MiB serves as the input of every round, so the full `n` bytes are never held in
  // memory.
  const std::string zeros(1 << 20, '\0');
  std::string out;
  char buf[1 << 16];
  // The second condition lets `n` of 0 in for one round, which still writes a complete, empty gzip
  // stream. The way out is the break after Z_FINISH.
  for (std::size_t left = n; left > 0 || z.avail_in == 0;) {
    const std::size_t now = std::min(left, zeros.size());
    // The cast is there because zlib's next_in is not const by default; deflate only reads through
    // it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(now);
    left -= now;
    // Only the last piece finishes the stream. For 1 << 28 bytes that is the 256th round, when
    // `left` reaches 0.
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int r;
    // A full buffer may mean that more output is waiting, so deflate is called again until it
    // leaves room. When finishing, it must also report Z_STREAM_END, or the trailer could be
    // missing.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      r = deflate(&z, flush);
      out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && r != Z_STREAM_END));
    if (flush == Z_FINISH) break;
  }
  deflateEnd(&z);
  return out;
}

TEST(FontReaders, GzipUnpacksWithinItsLimitOnly) {
  std::string out, why;
  // A bomb: 256 MiB of zeros in a quarter of a megabyte stops at the limit.
  const std::string bomb = GzippedZeros(std::size_t{1} << 28);
  // Makes sure the input is small: under 1 MiB packed against 256 MiB unpacked, so the limit has
  // to act on the output.
  ASSERT_LT(bomb.size(), 1u << 20);
  EXPECT_EQ(core::Gunzip(Bytes(bomb), bomb.size(), std::size_t{64} << 20, &out, &why), core::GunzipResult::kTooLarge);
  // Nothing of the part unpacked before the limit may be handed back.
  EXPECT_TRUE(out.empty());
  EXPECT_NE(why.find("more than 67108864 bytes"), std::string::npos) << why;

  // A gzip file may hold several members one after another, and they unpack as one text: 6 + 6
  // bytes, well within the limit of 100.
  const std::string one = Gzip("first "), two = Gzip("second");
  const std::string both = one + two;
  EXPECT_EQ(core::Gunzip(Bytes(both), both.size(), 100, &out, &why), core::GunzipResult::kOk) << why;
  EXPECT_EQ(out, "first second");
  // A gzip member ends in a checksum and a length of 4 bytes each. Losing 3 bytes leaves the
  // compressed data whole but the length incomplete, and that must still be refused.
  const std::string cut = one.substr(0, one.size() - 3);
  EXPECT_EQ(core::Gunzip(Bytes(cut), cut.size(), 100, &out, &why), core::GunzipResult::kBad);
  EXPECT_EQ(why, "the compressed data is cut short");
  // The first member is complete here; the bytes behind it begin no further member, which makes
  // the whole input bad.
  const std::string junk = one + "junk";
  EXPECT_EQ(core::Gunzip(Bytes(junk), junk.size(), 100, &out, &why), core::GunzipResult::kBad);
}

// Sets a little-endian 32-bit field.
std::string With32(std::string s, std::size_t at, std::uint32_t v) {
  // Lowest byte first: 1000 (0x3E8) is stored as E8 03 00 00. The string must reach at least to
  // `at` + 3. It is taken by value, so the caller's font stays intact for the next case.
  for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
  return s;
}

TEST(FontReaders, HostileFontsAreRefusedWithAReason) {
  const std::string bdf = MiniBdf();
  const std::string psf = Psf2(8, 8, {"\x01", "\x02"}, {"a", "b"});
  // Without bdftopcf this stays empty, and so do the bytes of the PCF cases, which the loop below
  // then skips.
  const std::string pcf = Tool("bdftopcf").empty() ? std::string() : Pcf(bdf);
  using Reader = std::function<bool(const std::string&, std::string*)>;
  // Gives a reader function the shape the table needs; the font it fills is thrown away, as only
  // the verdict and the reason count.
  auto plain = [](bool (*read)(const unsigned char*, std::size_t, core::BitmapFont*, std::string*)) {
    return Reader([read](const std::string& b, std::string* why) {
      core::BitmapFont f;
      return read(Bytes(b), b.size(), &f, why);
    });
  };
  // BMFont is read in two steps, descriptor then glyphs, and a case may be refused in either. Each
  // page named gets the same 8 x 8 picture, so a char at x=4 of width 8 would need 12 columns.
  auto bmfont = [](const std::string& b, std::string* why) {
    core::BmfontDescriptor d;
    if (!core::ReadBmfontDescriptor(Bytes(b), b.size(), &d, why)) return false;
    core::Picture page;
    page.width = page.height = 8;
    page.pixels.assign(64, 1);
    core::BitmapFont f;
    return core::BuildBmfont(d, std::vector<core::Picture>(d.pages.size(), page), &f, why);
  };
  auto sfnt = [](const std::string& b, std::string* why) {
    core::BitmapFont f;
    return core::ReadSfnt(Bytes(b), b.size(), core::SfntRequest{12}, &f, why);
  };
  const std::string bm = "info face=\"x\"\ncommon lineHeight=8 base=6\npage id=0 file=\"p.png\"\n";
  // The fields overwritten below are, in PSF2, the header size at 8, the glyph count at 16 and the
  // bytes per glyph at 20 (9 where 8 rows of one byte make 8). In PCF, 4 is the table count and 8
  // + 12 the first table's offset.
  const struct {
    const char* what;
    Reader read;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"BDF cut short", plain(core::ReadBdf), bdf.substr(0, bdf.size() / 2), "ends inside"},
      {"BDF without ENDFONT", plain(core::ReadBdf), bdf.substr(0, bdf.rfind("ENDFONT")), "no ENDFONT"},
      {"BDF of a billion glyphs", plain(core::ReadBdf), "STARTFONT 2.1\nCHARS 1000000000\nENDFONT\n", "CHARS count"},
      {"BDF bitmap of 100000 columns", plain(core::ReadBdf),
       "STARTFONT 2.1\nCHARS 1\nSTARTCHAR g\nBBX 100000 1 0 0\nBITMAP\n00\nENDCHAR\nENDFONT\n", "BBX out of range"},
      {"BDF glyphs of more pixels than any screen font", plain(core::ReadBdf),
       [] {
         std::string s = "STARTFONT 2.1\nCHARS 100\n";
         // Every glyph has an allowed box, so it is the sum that must be refused: 100 x 1024 x
         // 1024 is 104857600 pixels, claimed by about 100 KB of text with empty rows.
         for (int i = 0; i < 100; ++i) s += "STARTCHAR g\nBBX 1024 1024 0 0\nBITMAP\n" + std::string(1024, '\n') + "ENDCHAR\n";
         return s + "ENDFONT\n";
       }(),
       "more pixels"},
      {"BDF row of no hex", plain(core::ReadBdf),
       "STARTFONT 2.1\nCHARS 1\nSTARTCHAR g\nBBX 4 1 0 0\nBITMAP\nzz\nENDCHAR\nENDFONT\n", "not a hex digit"},
      {"PSF2 cut short", plain(core::ReadPsf), psf.substr(0, 40), "cut short"},
      {"PSF2 of four billion glyphs", plain(core::ReadPsf), With32(psf, 16, 0xFFFFFFFF), "claims 4294967295 glyphs"},
      {"PSF2 header past the end", plain(core::ReadPsf), With32(psf, 8, 0x7FFFFFFF), "header size"},
      {"PSF2 glyph size not its rows", plain(core::ReadPsf), With32(psf, 20, 9), "does not match"},
      {"PSF2 table cut short", plain(core::ReadPsf), psf.substr(0, psf.size() - 1), "Unicode table is cut short"},
      {"PSF1 cut short", plain(core::ReadPsf), std::string("\x36\x04\x00\x10", 4) + std::string(100, '\0'), "cut short"},
      {"PCF table past the end", plain(core::ReadPcf), pcf.empty() ? pcf : With32(pcf, 8 + 12, 0x7FFFFFF0), "past the end"},
      {"PCF cut short", plain(core::ReadPcf), pcf.substr(0, pcf.size() / 3), ""},
      {"PCF of a thousand tables", plain(core::ReadPcf), pcf.empty() ? pcf : With32(pcf, 4, 1000), "table of contents"},
      {"BMFont char outside its page", bmfont, bm + "char id=65 x=4 y=0 width=8 height=8\n", "outside its page"},
      {"BMFont char on a page of no file", bmfont, bm + "char id=65 width=1 height=1 page=3\n", "page 3"},
      {"BMFont without common", bmfont, "info face=\"x\"\n", "no common"},
      {"BMFont huge field", bmfont, bm + "char id=65 width=99999999999 height=1\n", "out of range"},
      {"sfnt of no tables", sfnt, std::string("\0\1\0\0", 4) + std::string(8, '\0'), "FreeType"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.bytes.empty()) continue;  // no bdftopcf
    // Declared anew for each case, so that a reason left by an earlier one can't satisfy the
    // checks.
    std::string why;
    EXPECT_FALSE(c.read(c.bytes, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
}

TEST(FontReaders, BmfontKeepsColoursAndRefusesMoreThan255) {
  // Page 0: a 16 x 16 glyph of the background and 255 colours, each its own;
  // page 1: one glyph of one more colour.
  core::Picture many, one;
  many.width = many.height = 16;
  for (int i = 0; i < 256; ++i) many.pixels.push_back(static_cast<unsigned char>(i));
  // Entry e holds 3e, 3e + 1 and 3e + 2, each modulo 256. As 3 is odd, no two entries are the same
  // colour.
  for (int i = 0; i < 768; ++i) many.palette8[i] = static_cast<unsigned char>(i);
  one.width = one.height = 1;
  one.pixels = {1};
  // Entry 1 becomes (7, 7, 7). The other page has no grey, since its components are consecutive,
  // so this really is one colour more.
  one.palette8[3] = one.palette8[4] = one.palette8[5] = 7;
  const std::string head = "info face=\"c\"\ncommon lineHeight=20 base=16\npage id=0 file=\"a.png\"\npage id=1 file=\"b.png\"\n"
                           "char id=65 x=0 y=0 width=16 height=16 xoffset=-1 yoffset=2 xadvance=15\n";
  // Both rounds pass both pages. In the first no char uses page 1, so its colour must not count
  // towards the limit.
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "256 colours" : "255 colours");
    const std::string text = head + (second ? "char id=66 width=1 height=1 xadvance=2 page=1\n" : "");
    core::BmfontDescriptor d;
    std::string why;
    ASSERT_TRUE(core::ReadBmfontDescriptor(Bytes(text), text.size(), &d, &why)) << why;
    core::BitmapFont f;
    if (second) {
      EXPECT_FALSE(core::BuildBmfont(d, {many, one}, &f, &why));
      EXPECT_EQ(why, "its glyphs have more than 255 colours");
      continue;
    }
    ASSERT_TRUE(core::BuildBmfont(d, {many, one}, &f, &why)) << why;
    // The background has no entry in `colours`, so pixel value v has its three components from 3 *
    // (v - 1).
    ASSERT_EQ(f.colours.size(), 255u * 3);
    EXPECT_EQ(f.colours[3 * 9], 30);  // colour 10 is the page's entry 10, at 8 bits
    EXPECT_EQ(f.glyphs[0].Pixel(10, 0), 10);
    EXPECT_EQ(f.glyphs[0].left, -1);
    // BMFont measures yoffset down from the top of the line, while `top` counts up from the
    // baseline: 16 - 2 = 14. In the same way the descent is lineHeight less base, 20 - 16 = 4.
    EXPECT_EQ(f.glyphs[0].top, 14);
    EXPECT_EQ(f.ascent, 16);
    EXPECT_EQ(f.descent, 4);
  }
}

// Subfolders are allowed, and two dots count only as a whole path component: "a..b.png" passes
// while "pages/../../x.png" does not. Empty names and a leading slash or backslash are refused.
TEST(FontReaders, BmfontPagesStayInTheDescriptorsFolder) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {{"font_0.png", true}, {"pages/0.png", true}, {"a..b.png", true}, {"", false}, {"/etc/x.png", false},
               {"../x.png", false}, {"pages/../../x.png", false}, {"..", false}, {"\\x.png", false}};
  for (const auto& c : cases) EXPECT_EQ(core::IsPlainPageName(c.name), c.plain) << c.name;
}

}  // namespace
