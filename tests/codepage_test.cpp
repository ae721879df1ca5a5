// The code pages --codepage takes: every table is glibc's iconv byte for
// byte (the control codes, which no font draws, left without a character),
// and code page 437's own table agrees with iconv wherever it prints text.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "core/codepage.h"

namespace {

using namespace core::codepage;

// iconv's character for one byte of the code page, or 0 when it has none.
char32_t Iconv(const char* page, unsigned char byte) {
  iconv_t cd = iconv_open("UTF-32LE", page);
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0xFFFFFFFF;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[8] = {};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  std::size_t il = 1, ol = sizeof out;
  const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1) || ol != 4) return 0;
  return out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
}
bool Control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

TEST(CodePage, EveryTableIsIconvsByteForByte) {
  EXPECT_EQ(Names(),
            "cp437, cp850, cp852, cp866, cp1250, cp1251, cp1252, iso8859-1, iso8859-2, iso8859-3, iso8859-4, "
            "iso8859-5, iso8859-6, iso8859-7, iso8859-8, iso8859-9, iso8859-10, iso8859-11, iso8859-13, "
            "iso8859-14, iso8859-15, iso8859-16, koi8-r, koi8-u, macintosh");
  for (std::size_t i = 0; i < kTableCount; ++i) {
    const CodePage& page = kTables[i];
    ASSERT_EQ(Find(page.name), &page);
    ASSERT_NE(Iconv(page.iconv, 'A'), 0xFFFFFFFFu) << page.iconv << " is not in this iconv";
    for (int b = 0; b < 256; ++b) {
      const char32_t want = Iconv(page.iconv, static_cast<unsigned char>(b));
      ASSERT_EQ(ToUnicode(page, static_cast<std::uint8_t>(b)), Control(want) ? 0 : want) << page.name << " byte " << b;
    }
  }
  for (int b = 0; b < 256; ++b) {
    const char32_t want = Iconv(kCp437.iconv, static_cast<unsigned char>(b));
    if (!Control(want)) {
      EXPECT_EQ(ToUnicode(kCp437, static_cast<std::uint8_t>(b)), want) << "cp437 byte " << b;
    }
  }
  EXPECT_EQ(ToUnicode(kCp437, 1), 0x263Au);  // the format's own control pictures
  EXPECT_EQ(Find("KOI8-R"), Find("koi8-r"));
  EXPECT_EQ(Find("iso8859-12"), nullptr);
}

}  // namespace
