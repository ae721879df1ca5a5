// glyphster-fnt and the font file's tail: info shows the settings and each
// slot's characters, a damaged tail is reported by info and refused by
// every other command unless --ignore-tail, and a rewrite keeps the tail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/pcx.h"
#include "tests/support/run.h"

namespace {

using namespace test_support;

// An 8 x 4 picture with one pixel of ink, for a cut of 'D' from rows 0 to 3.
std::string Sheet(const TestFont& f) {
  // The 32 pixels are 4 blank, 1 of colour 7 and 27 blank, which puts the ink in column 4 of the
  // top row.
  return EncodePcx(PictureOf(8, 4, std::string(4, '\0') + "\x07" + std::string(27, '\0'), f.pal));
}
// The cut trims the sides to the one inked column but keeps all four rows, giving a 1 x 4 glyph.
// The explicit length is needed because the literal holds zero bytes, at which a plain C string
// would end.
const std::string kCutD(std::string("\x07\x00\x00\x00", 4));

// Slot 'A' for A, Cyrillic А and Greek Α; slot 1 for À; slot 'B' for none.
TestFont Tailed() {
  TestFont f;
  f.SetRaw(1, 2, 2, "\x07\x07\x07\x07");
  // Six pixels for 3 x 2, with the length given because the second one is a zero byte.
  f.SetRaw('A', 3, 2, std::string("\x07\x00\x07\x07\x07\x07", 6));
  f.SetRaw('B', 1, 1, "\x07");
  // Slot 'C' gets no entry in tail.chars, unlike 'B' with its empty list. No entry leaves the slot
  // its code page 437 character; an empty list means it stands for none, which info prints as
  // 0000.
  f.SetRaw('C', 1, 1, "\x07");
  f.tail.baseline = 7;
  f.tail.spacing = 0;
  f.tail.text(core::TailText::kName) = "Tailed Sans";
  f.tail.text(core::TailText::kLicence) = "OFL-1.1";
  f.tail.chars[1] = std::vector<char32_t>{0x00C0};
  f.tail.chars['A'] = std::vector<char32_t>{'A', 0x0410, 0x0391};
  f.tail.chars['B'] = std::vector<char32_t>{};
  // A field number the tool does not know, there to show that it is counted by info and survives a
  // cut.
  f.tail.unknown = {{77, "later"}};
  return f;
}

TEST(FntTail, InfoShowsTheSettingsAndEachSlotsCharacters) {
  const std::string dir = FontDir("fnt-tail-info", Tailed());
  const RunResult r = RunFnt(dir, {"info", "font.fnt"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The whole output is compared, so spacing and line order count too. The first character of a
  // slot fills the U+ and char columns and the others follow "also". The 4 glyphs and 252 empty
  // slots add up to 256.
  EXPECT_EQ(r.out,
            "code  U+    char  width  height\n"
            "   1  00C0  \u00c0         2       2\n"
            "  65  0041  A         3       2  also U+0410 \u0410, U+0391 \u0391\n"
            "  66  0000            1       1\n"
            "  67  0043  C         1       1\n"
            "font.fnt: 4 glyphs, 252 slots empty; widths 1 to 3, heights 1 to 2\n"
            "baseline: 7\n"
            "spacing: 0\n"
            "name: Tailed Sans\n"
            "licence: OFL-1.1\n"
            "later settings: 1 field this version does not know, kept\n");
}

TEST(FntTail, ADamagedTailIsReportedByInfoAndRefusedElsewhereUnlessIgnored) {
  TestFont f = Tailed();
  std::string file = f.FileBytes();
  // Flipping one bit of the last byte leaves the settings themselves intact, so the checksum is
  // the only thing that can give the damage away.
  file[file.size() - 1] ^= 1;  // the checksum
  const std::string dir = ScratchDir("fnt-tail-damaged");
  WriteFile(dir + "/font.fnt", file);
  WriteFile(dir + "/sheet.pcx", Sheet(f));

  const RunResult info = RunFnt(dir, {"info", "font.fnt"});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("\ndamaged tail, not used: the tail's checksum does not match\n"), std::string::npos)
      << info.out;
  // The tail would have made slot 1 U+00C0; seeing U+263A proves that none of its settings were
  // used.
  EXPECT_NE(info.out.find("   1  263A"), std::string::npos) << "without the tail slot 1 is code page 437's";

  // Each command is paired with the file it would write, so the loop can tell a refusal that left
  // nothing behind from one that had already started its output.
  const struct {
    std::string output;
    std::vector<std::string> args;
  } commands[] = {
      {"out.bdf", {"export", "font.fnt", "--format", "bdf", "-o", "out.bdf"}},
      {"out.png", {"render", "font.fnt", "AC", "-o", "out.png"}},
      {"out.fnt", {"cut", "sheet.pcx", "--into", "font.fnt", "-o", "out.fnt", "0:4:D"}},
  };
  for (const auto& [output, args] : commands) {
    const RunResult r = RunFnt(dir, args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err,
              "glyphster-fnt: font.fnt has a damaged tail (the tail's checksum does not match); --ignore-tail reads "
              "the glyphs without it\n")
        << args[0];
    // This has to come before the second run, which is expected to succeed and may create that
    // very file.
    EXPECT_EQ(Listing(dir).count(output), 0u) << args[0];
    std::vector<std::string> ignoring = args;
    ignoring.push_back("--ignore-tail");
    const RunResult ok = RunFnt(dir, ignoring);
    EXPECT_EQ(ok.status, 0) << args[0] << ": " << ok.err;
  }
  // Cut with --ignore-tail sees the set as an older reader does: no tail.
  TestFont older = f;
  // Only the tail is cleared; the glyphs and palette stay as in the damaged file, whose changed
  // byte was made in a separate string and not in f.
  older.tail = {};
  older.SetRaw('D', 1, 4, kCutD);
  // Compares the bytes inside EXPECT_TRUE, so a mismatch does not print two binary files. The
  // out.fnt read here comes from the cut run with --ignore-tail, the last in the loop.
  EXPECT_TRUE(ReadFile(dir + "/out.fnt") == older.FileBytes());
}

TEST(FntTail, CutIntoATailedSetKeepsItsTail) {
  const TestFont f = Tailed();
  const std::string dir = FontDir("fnt-tail-cut", f);
  WriteFile(dir + "/sheet.pcx", Sheet(f));
  const RunResult r = RunFnt(dir, {"cut", "sheet.pcx", "--into", "font.fnt", "-o", "out.fnt", "0:4:D"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Everything but slot 'D' must be unchanged, including the unknown field 77 and the empty
  // character list of 'B'. Comparing whole files catches the loss of any of them.
  TestFont expected = f;
  expected.SetRaw('D', 1, 4, kCutD);
  EXPECT_TRUE(ReadFile(dir + "/out.fnt") == expected.FileBytes());
}

}  // namespace

namespace {

TEST(FntTail, SetWritesSettingsKeepsTheGlyphsAndTakingThemOutLeavesNoTail) {
  const TestFont f = SampleFont();
  const std::string dir = FontDir("fnt-tail-set", f);
  // Covers both ways to write a slot, hexadecimal and decimal, and both ways to write a character,
  // U+XXXX and the character itself. No -o is given: the font is rewritten in place, and the later
  // steps depend on that.
  RunResult r = RunFnt(dir, {"set", "font.fnt", "--baseline", "6", "--name", "Pixel Sans", "--licence", "MIT",
                             "--char", "0x41=U+0041,U+0391", "--char", "1=ł"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = ReadFile(dir + "/font.fnt");
  // The old file must be an exact prefix of the new one, so whatever set adds lies behind the last
  // record.
  EXPECT_EQ(file.substr(0, f.FileBytes().size()), f.FileBytes());  // the glyphs and palette as they were
  r = RunFnt(dir, {"info", "font.fnt"});
  EXPECT_NE(r.out.find("  65  0041  A         4       7  also U+0391 \u0391\n"), std::string::npos) << r.out;
  // Spacing was not set and so has no line between baseline and name. The licence URL is derived
  // from the identifier, as only MIT was given.
  EXPECT_NE(r.out.find("baseline: 6\nname: Pixel Sans\nlicence: MIT\nlicence URL: https://spdx.org/licenses/MIT.html\n"),
            std::string::npos)
      << r.out;
  // Each setting taken out again: the file is what it was, without a tail.
  r = RunFnt(dir, {"set", "font.fnt", "--baseline", "none", "--name", "", "--licence", "", "--char", "65=A",
                   "--char", "1=U+263A"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Slots 65 and 1 were given back the characters they have without a tail, A and U+263A. Such a
  // mapping must not be stored, or the file would still carry a tail and differ here.
  EXPECT_TRUE(ReadFile(dir + "/font.fnt") == f.FileBytes());
}

TEST(FntTail, SetRefusesWhatItCannotWrite) {
  // Status 2 goes with arguments that are wrong in themselves, such as slot 256, the surrogate
  // U+D800 or baseline 256. Status 1 goes with arguments that are well formed but clash with the
  // font: A already belongs to slot 65, or the file's tail is damaged.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"set", "font.fnt"}, 2, "nothing to set"},
      {{"set", "font.fnt", "--char", "256=A"}, 2, "--char '256=A' is not SLOT=U+XXXX"},
      {{"set", "font.fnt", "--char", "65=U+D800"}, 2, "is not SLOT=U+XXXX"},
      {{"set", "font.fnt", "--char", "65"}, 2, "is not SLOT=U+XXXX"},
      {{"set", "font.fnt", "--char", "66=A"}, 1, "U+0041 'A' would stand for slots 65 and 66"},
      {{"set", "font.fnt", "--licence", "MIT License"}, 2, "--licence takes an SPDX identifier"},
      {{"set", "font.fnt", "--baseline", "256"}, 2, "--baseline takes a whole number from 0 to 255"},
      {{"set", "font.fnt", "--name", "a\xff"}, 2, "--name is not UTF-8 text"},
      {{"set", "damaged.fnt", "--name", "x"}, 1, "damaged.fnt has a damaged tail"},
  };
  for (const auto& c : cases) {
    const std::string dir = FontDir("fnt-tail-set-refused");
    // Bytes after the last record are taken as a tail, so four stray ones are enough to make a
    // damaged one.
    WriteFile(dir + "/damaged.fnt", SampleFont().FileBytes() + "junk");
    const RunResult r = RunFnt(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // A refused command must leave the font byte for byte as it was, since set would otherwise
    // have rewritten it in place.
    EXPECT_TRUE(ReadFile(dir + "/font.fnt") == SampleFont().FileBytes()) << c.says;
  }
  // --ignore-tail replaces a damaged tail with the settings given.
  const std::string dir = FontDir("fnt-tail-set-repair");
  WriteFile(dir + "/damaged.fnt", SampleFont().FileBytes() + "junk");
  ASSERT_EQ(RunFnt(dir, {"set", "damaged.fnt", "--ignore-tail", "--spacing", "2"}).status, 0);
  TestFont repaired = SampleFont();
  // Spacing is the only setting expected, so the equality below also shows that the junk bytes are
  // gone and were not kept as an unknown field.
  repaired.tail.spacing = 2;
  EXPECT_TRUE(ReadFile(dir + "/damaged.fnt") == repaired.FileBytes());
}

}  // namespace
