// Text a user gives, made safe for each place it is written to: no text can
// end the string, attribute or element it sits in, and a terminal line gets
// no byte that acts on the terminal.
#include <gtest/gtest.h>

#include <string>

#include "core/escape.h"

namespace {

TEST(Escape, EachContextEscapesWhatWouldEndIt) {
  const struct {
    const char* what;
    std::string in;
    std::string html, css, script, terminal;
  } cases[] = {
      {"plain text and UTF-8 stay", "Pix\xc3\xa9l 8", "Pix\xc3\xa9l 8", "Pix\xc3\xa9l 8", "Pix\xc3\xa9l 8",
       "Pix\xc3\xa9l 8"},
      {"an element's end", "</style><script>", "&lt;/style&gt;&lt;script&gt;", "\\3c /style\\3e \\3c script\\3e ",
       "\\u003c/style\\u003e\\u003cscript\\u003e", "</style><script>"},
      {"quotes and backslash", "a\"b'c\\", "a&quot;b&#39;c\\", "a\\22 b\\27 c\\5c ", "a\\\"b\\'c\\\\", "a\"b'c\\"},
      {"an entity", "&amp;", "&amp;amp;", "\\26 amp;", "\\u0026amp;", "&amp;"},
      {"control codes", "a\x1b[31m\nb", "a&#x1B;[31m\nb", "a\\1b [31m\\a b", "a\\u001b[31m\\u000ab",
       "a\\x1b[31m\\x0ab"},
      {"a C1 control (CSI)", "\xc2\x9b" "2J", "&#x9B;2J", "\\9b 2J", "\\u009b2J", "\\xc2\\x9b2J"},
      {"NUL", std::string("a\0b", 3), "a\xef\xbf\xbd" "b", "a\\fffd b", "a\\u0000b", "a\\x00b"},
      {"invalid UTF-8", "a\xff\xc3(", "a\xef\xbf\xbd\xef\xbf\xbd(", "a\\fffd \\fffd (", "a\\ufffd\\ufffd(",
       "a\\xff\\xc3("},
      {"line separators end a script string in old engines", "a\xe2\x80\xa8" "b", "a\xe2\x80\xa8" "b",
       "a\xe2\x80\xa8" "b", "a\\u2028b", "a\xe2\x80\xa8" "b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(core::html_text(c.in), c.html) << c.what;
    EXPECT_EQ(core::html_attribute(c.in), c.html) << c.what;
    EXPECT_EQ(core::css_string(c.in), c.css) << c.what;
    EXPECT_EQ(core::script_string(c.in), c.script) << c.what;
    EXPECT_EQ(core::terminal_text(c.in), c.terminal) << c.what;
  }
}

// The Lua string of the printed newImageFont call: it keeps its bytes and
// its one line, and a digit after an escape cannot join it.
TEST(Escape, LuaStringsKeepTheirBytesOnOneLine) {
  const struct {
    const char* what;
    std::string in, lua;
  } cases[] = {
      {"plain text and UTF-8 stay", "Pix\xc3\xa9l <8>'", "Pix\xc3\xa9l <8>'"},
      {"quote and backslash", "a\"b\\", "a\\\"b\\\\"},
      {"a line feed, ESC and a digit after", "a\n1\x1b" "2", "a\\0101\\0272"},
      {"a C1 control, NUL, invalid UTF-8", std::string("\xc2\x9b\0\xff", 4), "\\194\\155\\000\\255"},
  };
  for (const auto& c : cases) EXPECT_EQ(core::lua_string(c.in), c.lua) << c.what;
}

}  // namespace
