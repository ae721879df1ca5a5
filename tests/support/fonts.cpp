/*
 * Makes fonts of other formats as byte strings, and reads fonts into maps from code point to
 * advance and ink. BDF is written as text, PSF2 field by field, PCF comes from running bdftopcf
 * and gzip from zlib. FontInk parses what a Python script prints, and FntInk works out a map of
 * the same form from .fnt files through core's parser and tail reader, so the two can be compared
 * directly. Most failures are gtest expectations, after which the function carries on.
 */
#include "tests/support/fonts.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "core/font_file.h"
#include "core/font_tail.h"
#include "core/glyph_table.h"
#include "core/widen.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/tools.h"

namespace test_support {

std::string MiniBdf() {
  return "STARTFONT 2.1\n"
         "FONT -test-Mini-Medium-R-Normal--8-80-75-75-P-50-ISO10646-1\n"
         "SIZE 8 75 75\n"
         "FONTBOUNDINGBOX 6 9 -1 -2\n"
         "STARTPROPERTIES 7\n"
         "FAMILY_NAME \"Mini\"\n"
         "WEIGHT_NAME \"Bold\"\n"
         "FONT_ASCENT 7\n"
         "FONT_DESCENT 2\n"
         "COPYRIGHT \"Public domain, \"\"test\"\"\"\n"
         "CHARSET_REGISTRY \"ISO10646\"\n"
         "CHARSET_ENCODING \"1\"\n"
         "ENDPROPERTIES\n"
         "CHARS 5\n"
         "STARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"
         "STARTCHAR A\nENCODING 65\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 5 7 0 0\nBITMAP\n20\n50\n88\n88\nF8\n88\n88\nENDCHAR\n"
         "STARTCHAR j\nENCODING 106\nSWIDTH 375 0\nDWIDTH 3 0\nBBX 3 8 -1 -2\nBITMAP\n20\n00\n20\n20\n20\n20\n20\nC0\nENDCHAR\n"
         "STARTCHAR Aring\nENCODING 197\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 5 9 0 0\nBITMAP\n20\n50\n20\n50\n88\nF8\n88\n88\n88\nENDCHAR\n"
         "STARTCHAR uni263A\nENCODING 9786\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 6 6 0 1\nBITMAP\n78\n84\nCC\n84\nB4\n78\nENDCHAR\n"
         "ENDFONT\n";
}

// Code points run on from `first` without gaps. `h` must not be 0, because the scalable width is w
// * 1000 / h.
std::string PatternBdf(int glyphs, int w, int h, char32_t first) {
  std::string s;
  char line[160];
  // The font name gives its point size and average width in tenths, hence h * 10 and w * 10.
  std::snprintf(line, sizeof line,
                "STARTFONT 2.1\nFONT -test-Pattern-Medium-R-Normal--%d-%d-75-75-C-%d-ISO10646-1\nSIZE %d 75 75\n"
                "FONTBOUNDINGBOX %d %d 0 -2\n",
                h, h * 10, w * 10, h, w, h);
  s += line;
  std::snprintf(line, sizeof line, "STARTPROPERTIES 4\nFONT_ASCENT %d\nFONT_DESCENT 2\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n", h - 2);
  s += line;
  s += "ENDPROPERTIES\nCHARS " + std::to_string(glyphs) + "\n";
  // Rows are padded to whole bytes: 8 columns take one byte, 9 take two.
  const int bytes = (w + 7) / 8;
  for (int g = 0; g < glyphs; ++g) {
    const unsigned cp = static_cast<unsigned>(first) + static_cast<unsigned>(g);
    std::snprintf(line, sizeof line, "STARTCHAR u%04X\nENCODING %u\nSWIDTH %d 0\nDWIDTH %d 0\nBBX %d %d 0 -2\nBITMAP\n", cp, cp, w * 1000 / h, w, w, h);
    s += line;
    for (int r = 0; r < h; ++r) {
      for (int b = 0; b < bytes; ++b) {
        // The product wraps at 32 bits, and a shift of at most 23 still leaves a full byte of it.
        // The row and byte numbers are mixed in so that neighbouring rows differ.
        unsigned v = (cp * 2654435761u >> (r % 24)) ^ static_cast<unsigned>(r * 37 + b * 11);
        const int bits = w - b * 8;
        // Clears the padding bits right of the glyph: at w = 9 the second byte has one column, and
        // the mask leaves only 0x80.
        if (bits < 8) v &= 0xFFu << (8 - bits);
        std::snprintf(line, sizeof line, "%02X", v & 0xFF);
        s += line;
      }
      s += "\n";
    }
    s += "ENDCHAR\n";
  }
  return s + "ENDFONT\n";
}

// The nth table entry belongs to the nth bitmap by position alone, and the two counts are not
// compared here.
std::string Psf2(int w, int h, const std::vector<std::string>& bitmaps, const std::vector<std::string>& table) {
  auto le32 = [](std::string* s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s->push_back(static_cast<char>(v >> (8 * i)));
  };
  const std::uint32_t charsize = static_cast<std::uint32_t>(h * ((w + 7) / 8));
  std::string s = "\x72\xb5\x4a\x86";
  // After the magic come version 0, the header size 32, the flags (1 when a table follows) and the
  // glyph count, all little-endian.
  le32(&s, 0), le32(&s, 32), le32(&s, table.empty() ? 0 : 1), le32(&s, static_cast<std::uint32_t>(bitmaps.size()));
  le32(&s, charsize), le32(&s, static_cast<std::uint32_t>(h)), le32(&s, static_cast<std::uint32_t>(w));
  // Each bitmap is cut or filled with zeros to exactly `charsize` bytes, since a reader finds
  // glyph n at n * charsize. A 9 x 16 glyph takes 16 * 2 = 32.
  for (const std::string& b : bitmaps) s += b.substr(0, charsize) + std::string(charsize - std::min<std::size_t>(charsize, b.size()), '\0');
  // 0xFF closes one glyph's entry, so an empty string still holds that glyph's place.
  for (const std::string& t : table) s += t + "\xFF";
  return s;
}

std::string Pcf(const std::string& bdf, const std::vector<std::string>& options) {
  // The folder is emptied at each call, so an earlier out.pcf cannot pass for this one's: when the
  // tool makes none, ReadFile throws.
  const std::string dir = ScratchDir("pcf_of_bdf");
  WriteFile(dir + "/in.bdf", bdf);
  std::vector<std::string> args = options;
  args.insert(args.end(), {"-o", "out.pcf", "in.bdf"});
  const RunResult r = RunTool(dir, Tool("bdftopcf"), args);
  EXPECT_EQ(r.status, 0) << r.err;
  return ReadFile(dir + "/out.pcf");
}

std::string Gzip(const std::string& bytes) {
  z_stream z{};
  // 15 is the 32 KB window, and the 16 added to it asks for a gzip wrapper in place of zlib's own.
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + 15, 9, Z_DEFAULT_STRATEGY), Z_OK);
  // The single deflate call below has to finish the stream, so the buffer must hold the worst case
  // from the start.
  std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::map<char32_t, InkGlyph> FontInk(const std::string& kind, const std::string& path, int size) {
  std::vector<std::string> args{std::string(GLYPHSTER_SOURCE_DIR) + "/tests/font_ink.py", kind, path};
  if (size) args.push_back(std::to_string(size));
  const RunResult r = RunTool(ScratchDir("font_ink"), PythonWithPillow(), args);
  EXPECT_EQ(r.status, 0) << kind << " " << path << ": " << r.err;
  std::map<char32_t, InkGlyph> out;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    unsigned long cp = 0;
    InkGlyph g;
    words >> cp >> g.advance;
    // The rest of the line is kept with its leading space, the form FntInk builds, so equal glyphs
    // have equal strings. A glyph without ink leaves it empty.
    std::getline(words, g.ink);
    out[static_cast<char32_t>(cp)] = g;
  }
  return out;
}

std::map<char32_t, InkGlyph> FntInk(const std::vector<std::string>& paths, bool colours) {
  std::map<char32_t, InkGlyph> out;
  for (const std::string& path : paths) {
    const std::string bytes = ReadFile(path);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    unsigned char pal[768];
    core::Sprite* records[256] = {};
    const char* why = nullptr;
    EXPECT_TRUE(core::ParseFontFile(data, bytes.size(), pal, records, &why)) << path << ": " << (why ? why : "");
    if (why) continue;
    const std::size_t end = core::FontRecordsEnd(data);
    const core::TailRead tail = core::ReadFontTail(data + end, bytes.size() - end);
    EXPECT_NE(tail.state, core::TailState::kDamaged) << path << ": " << tail.why;
    // Without a baseline setting (-1 here) each glyph stands on its own bottom edge; without a
    // spacing setting the advance is the width plus 1.
    const int baseline = tail.tail.baseline.value_or(-1), spacing = tail.tail.spacing.value_or(1);
    std::map<char32_t, InkGlyph> one;
    for (int slot = 0; slot < 256; ++slot) {
      const core::Sprite* r = records[slot];
      // Width 0 marks an empty slot. A blank with a width but no rows goes on and gets an advance
      // without ink.
      if (r[0] == 0) continue;
      const int w = r[0], h = r[1], base = baseline < 0 ? h : baseline;
      InkGlyph g;
      g.advance = w + spacing;
      // Column by column, each from the top: the order of (x, y) sorted.
      std::vector<std::pair<int, int>> ink;
      // Rows become heights over the baseline: with base 5 and seven rows, row 0 is at 5, row 5 at
      // 0 and row 6 at -1.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (r[2 + y * w + x]) ink.emplace_back(x, base - y);
      // Pairs compare by x and then by y, lowest first, which makes the string independent of the
      // scan order.
      std::sort(ink.begin(), ink.end());
      for (const auto& [x, y] : ink) {
        g.ink += " " + std::to_string(x) + "," + std::to_string(y);
        if (colours) {
          // `base - y` turns the height back into the row it came from.
          const unsigned char v = r[2 + (base - y) * w + x];
          char hex[8];
          std::snprintf(hex, sizeof hex, ",%02x%02x%02x", core::widen6(pal[v * 3]), core::widen6(pal[v * 3 + 1]),
                        core::widen6(pal[v * 3 + 2]));
          g.ink += hex;
        }
      }
      // A slot may stand for several characters, each given the same glyph. Two slots of one file
      // with the same character pass unreported, the later one winning; AddInk reports repeats
      // between files.
      for (const char32_t cp : core::SlotCharacters(tail.tail, slot)) one[cp] = g;
    }
    core::ReleaseGlyphSlots(records);
    AddInk(&out, one);
  }
  return out;
}

void AddInk(std::map<char32_t, InkGlyph>* all, const std::map<char32_t, InkGlyph>& more) {
  // emplace keeps the glyph already there, so a repeated character is reported but not replaced.
  for (const auto& [cp, g] : more) EXPECT_TRUE(all->emplace(cp, g).second) << "U+" << std::hex << static_cast<unsigned>(cp) << " comes twice";
}

}  // namespace test_support
