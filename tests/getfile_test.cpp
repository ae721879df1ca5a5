// The file-name prompt: what it keeps of the keys typed, and what it shows
// while it waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "editor/editor.h"
#include "files/files.h"
#include "platform/machine/host.h"
#include "platform/machine/keyboard.h"
#include "tests/support/prompt_host.h"
#include "tests/support/screen.h"

namespace {

constexpr const char* kPrompt = "PCX file to load (no extension): ";
// kCol is the vertical position in spite of its name: the prompt's top pixel line is 50, and kRow
// goes in as the x.
constexpr int kRow = 10, kCol = 50;

// The rows of the visible page that the prompt line takes.
std::string PromptRows() {
  std::string rows;
  for (int yy = kCol; yy < kCol + CharHeight; ++yy)
    for (int xx = 0; xx < ScrnPhysicalPixelWidth; ++xx) rows += static_cast<char>(x_get_pix(xx, yy, VisiblePageOffs));
  // One byte for each pixel, line by line, the same layout as the bands from PromptLines, so the
  // two can be compared directly.
  return rows;
}

// One key byte each time the prompt waits.
std::vector<std::string> OneKeyAWait(const std::string& keys) {
  std::vector<std::string> batches;
  // Builds a one-character string even for a NUL, so the two bytes of an extended key come in two
  // separate waits.
  for (char c : keys) batches.emplace_back(1, c);
  return batches;
}

// The prompt line of each screen the host kept.
std::vector<std::string> PromptLines(const test_support::PromptHost& host) {
  std::vector<std::string> lines;
  for (const auto& screen : host.screens)
    lines.push_back(test_support::Band(screen, 0, ScrnPhysicalPixelWidth, kCol, CharHeight));
  return lines;
}

class GetFileTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::SetUpScreen(true); }
  // The hosts are locals of the tests and gone by now, so no pointer to one may stay set.
  void TearDown() override { machine::set_host(nullptr); }
};

TEST_F(GetFileTest, KeepsWhatTheDescriptionSaysOfTheKeys) {
  struct Case {
    const char* what;
    // Keys with a NUL in them are given with their length. In the last such case a, b, 0 and H are
    // stored, two Backspaces take off H and the 0, and c then lands third, giving "abc".
    std::string keys;
    const char* ext;
    std::string name;
  } cases[] = {
      {"Enter at once keeps the blank", "\r", ".pcx", " .pcx"},
      {"Backspace with nothing typed", "\b\b\r", ".pcx", " .pcx"},
      {"the first character replaces the blank", "a\r", ".pcx", "a.pcx"},
      {"all typed and erased", "ab\b\b\r", ".fnt", ".fnt"},
      {"a ninth character is ignored", "abcdefghi\r", ".pcx", "abcdefgh.pcx"},
      {"Backspace after the ninth removes the eighth", "abcdefghi\b\r", ".pcx", "abcdefg.pcx"},
      {"Esc, Tab, digits, punctuation and both cases", "\x1b\t9;Az\r", ".pcx", "\x1b\t9;Az.pcx"},
      {"an extended key stores 0 and ends the name", std::string("ab\0Hc\r", 6), ".pcx", "ab.pcx"},
      {"erasing back over the stored 0", std::string("ab\0H\b\bc\r", 8), ".pcx", "abc.pcx"},
      {"an extension typed gets one more", "font.fnt\r", ".fnt", "font.fnt.fnt"},
  };
  for (const Case& c : cases) {
    {
      test_support::PromptHost host(OneKeyAWait(c.keys));
      GetFile(kPrompt, kRow, kCol, c.ext);
      EXPECT_FALSE(host.overrun) << c.what;
      // Nothing pending means GetFile took every key byte, the Enter included.
      EXPECT_EQ(machine::keyboard_pending(), 0u) << c.what;
    }
    // The conversion stops at the first 0, so whatever is stored after an extended key's 0 is not
    // compared.
    EXPECT_EQ(std::string(filename), c.name) << c.what;
    // No trace of the prompt is left.
    EXPECT_EQ(PromptRows(), std::string(PromptRows().size(), '\0')) << c.what;
  }
}

TEST_F(GetFileTest, ShowsThePromptABlankAndTheNameBeforeEachKey) {
  std::vector<std::string> seen;
  {
    test_support::PromptHost host(OneKeyAWait(std::string("ab\0Hc\bd\r", 8)));
    GetFile(kPrompt, kRow, kCol, ".pcx");
    // The lines are copied out here because the host and its screens end with this block.
    seen = PromptLines(host);
  }
  // The stored 0 ends the name on the screen too.
  const char* shown[] = {" ", "a", "ab", "ab", "ab", "ab", "ab", "ab"};
  // Has to stop the test on a mismatch, as the loop below indexes seen by the size of shown.
  ASSERT_EQ(seen.size(), std::size(shown));
  for (std::size_t i = 0; i < std::size(shown); ++i) {
    // Clears the page so each expected prompt is drawn on a blank one, with nothing left from the
    // prompt before it.
    x_rect_fill(0, 0, ScrnPhysicalPixelWidth, ScrnPhysicalHeight, VisiblePageOffs, 0);
    x_bgprintf(kRow, kCol, VisiblePageOffs, 255, 0, "%s %s", kPrompt, shown[i]);
    EXPECT_EQ(seen[i], PromptRows()) << "before key " << i;
  }
}

}  // namespace
