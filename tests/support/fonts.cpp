#include "tests/support/fonts.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <sstream>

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

std::string PatternBdf(int glyphs, int w, int h, char32_t first) {
  std::string s;
  char line[160];
  std::snprintf(line, sizeof line,
                "STARTFONT 2.1\nFONT -test-Pattern-Medium-R-Normal--%d-%d-75-75-C-%d-ISO10646-1\nSIZE %d 75 75\n"
                "FONTBOUNDINGBOX %d %d 0 -2\n",
                h, h * 10, w * 10, h, w, h);
  s += line;
  std::snprintf(line, sizeof line, "STARTPROPERTIES 4\nFONT_ASCENT %d\nFONT_DESCENT 2\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n", h - 2);
  s += line;
  s += "ENDPROPERTIES\nCHARS " + std::to_string(glyphs) + "\n";
  const int bytes = (w + 7) / 8;
  for (int g = 0; g < glyphs; ++g) {
    const unsigned cp = static_cast<unsigned>(first) + static_cast<unsigned>(g);
    std::snprintf(line, sizeof line, "STARTCHAR u%04X\nENCODING %u\nSWIDTH %d 0\nDWIDTH %d 0\nBBX %d %d 0 -2\nBITMAP\n", cp, cp, w * 1000 / h, w, w, h);
    s += line;
    for (int r = 0; r < h; ++r) {
      for (int b = 0; b < bytes; ++b) {
        unsigned v = (cp * 2654435761u >> (r % 24)) ^ static_cast<unsigned>(r * 37 + b * 11);
        const int bits = w - b * 8;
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

std::string Psf2(int w, int h, const std::vector<std::string>& bitmaps, const std::vector<std::string>& table) {
  auto le32 = [](std::string* s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s->push_back(static_cast<char>(v >> (8 * i)));
  };
  const std::uint32_t charsize = static_cast<std::uint32_t>(h * ((w + 7) / 8));
  std::string s = "\x72\xb5\x4a\x86";
  le32(&s, 0), le32(&s, 32), le32(&s, table.empty() ? 0 : 1), le32(&s, static_cast<std::uint32_t>(bitmaps.size()));
  le32(&s, charsize), le32(&s, static_cast<std::uint32_t>(h)), le32(&s, static_cast<std::uint32_t>(w));
  for (const std::string& b : bitmaps) s += b.substr(0, charsize) + std::string(charsize - std::min<std::size_t>(charsize, b.size()), '\0');
  for (const std::string& t : table) s += t + "\xFF";
  return s;
}

std::string Pcf(const std::string& bdf, const std::vector<std::string>& options) {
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
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + 15, 9, Z_DEFAULT_STRATEGY), Z_OK);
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
    std::getline(words, g.ink);
    out[static_cast<char32_t>(cp)] = g;
  }
  return out;
}

}  // namespace test_support
