// The headless script parser: what each line queues, and odd input.
#include <gtest/gtest.h>

#include "platform/host/script.h"

namespace {

using host::parse_script;
using host::Script;
using host::ScriptLine;

TEST(ScriptParser, LinesBecomeBytesMovesWaitsAndShots) {
  Script s;
  std::string error;
  ASSERT_TRUE(parse_script("key F1 2\ntype a é\nbyte 0 0x3B 255\nmouse 3 4\nwait 0\nshot out dir/x.png\n"
                           "key Space\ntype  \n",
                           "s", &s, &error))
      << error;
  ASSERT_EQ(s.lines.size(), 8u);
  EXPECT_EQ(s.lines[0].bytes, std::string("\0\x3B", 2));  // given twice by the host
  EXPECT_EQ(s.lines[0].repeat, 2);
  EXPECT_EQ(s.lines[1].bytes, "a \x82");  // é is 130 in code page 437
  EXPECT_EQ(s.lines[2].bytes, std::string("\0\x3B\xFF", 3));
  EXPECT_EQ(s.lines[3].kind, ScriptLine::kMouse);
  EXPECT_EQ(s.lines[3].y, 4);
  EXPECT_EQ(s.lines[4].kind, ScriptLine::kWait);
  EXPECT_EQ(s.lines[5].kind, ScriptLine::kShot);
  EXPECT_EQ(s.lines[5].file, "out dir/x.png");
  EXPECT_EQ(s.lines[6].bytes, " ");
  EXPECT_EQ(s.lines[7].bytes, " ");  // everything after the one blank
}

TEST(ScriptParser, WhiteSpaceOnlyLinesAreBlank) {
  // Found by fuzzing: a line of a vertical tab crashed the parser.
  Script s;
  std::string error;
  ASSERT_TRUE(parse_script("mouse 10 20\v\n\v\n\f \r\nkey Esc\n", "s", &s, &error)) << error;
  EXPECT_EQ(s.lines.size(), 2u);
}

TEST(ScriptParser, TextWithoutCodePage437CharactersIsRefused) {
  Script s;
  std::string error;
  EXPECT_FALSE(parse_script("type 日本\n", "s", &s, &error));
  EXPECT_EQ(error, "s:1: type: a character that code page 437 does not have");
  EXPECT_FALSE(parse_script("type \xff\xfe\n", "s", &s, &error));
}

}  // namespace
