// The generated UI font (smalthin.fnt) and mkfont's rejection of bad sources.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;

constexpr int kRows = 5;
constexpr std::size_t kFileSize = 4100;
// The 4 header bytes and 256 records of 6 bytes end at 1540; the rest of the 4100 bytes is
// padding.
constexpr std::size_t kRecordsEnd = 4 + 256 * (kRows + 1);

struct Record {
    std::array<unsigned, kRows> rows{};
    unsigned advance = 0;
    // Compares the advance as well as the rows, so two glyphs with the same ink but different
    // widths count as different.
    bool operator==(const Record&) const = default;
};

// Records follow the header in code order, five row bytes and then the advance. Code 65 starts at
// 4 + 65 * 6 = 394, with its rows in bytes 394 to 398 and its advance in byte 399. The font must
// hold the whole record, since the indexing is unchecked.
Record recordOf(const std::string& font, int code) {
    const std::size_t at = 4 + static_cast<std::size_t>(code) * (kRows + 1);
    Record r;
    for (std::size_t y = 0; y < kRows; ++y) r.rows[y] = static_cast<unsigned char>(font[at + y]);
    r.advance = static_cast<unsigned char>(font[at + kRows]);
    return r;
}

// The glyph as '#'/'.' rows, leftmost pixel first, as wide as its advance.
std::vector<std::string> art(const Record& r) {
    std::vector<std::string> out;
    for (unsigned bits : r.rows) {
        std::string row;
        // Bit 0 is the leftmost pixel: a row of 7 with an advance of 4 gives "###.". Ink at or
        // beyond the advance does not appear here.
        for (unsigned x = 0; x < r.advance; ++x) row += ((bits >> x) & 1u) ? '#' : '.';
        out.push_back(row);
    }
    return out;
}

class UiFontFile : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = ReadFile(GLYPHSTER_UI_FONT_PATH);
        // A fatal failure in SetUp keeps the test body from running, so the tests can index
        // records without checking the size again.
        ASSERT_EQ(font_.size(), kFileSize) << GLYPHSTER_UI_FONT_PATH;
    }
    std::string font_;
};

TEST_F(UiFontFile, HeaderAndZeroPadding) {
    // The explicit length 4 is needed because the literal begins with a zero byte, which would
    // otherwise end the string at once.
    EXPECT_EQ(font_.substr(0, 4), std::string("\0\0\5\0", 4));  // first 0, height 5, proportional
    EXPECT_EQ(font_.find_first_not_of('\0', kRecordsEnd), std::string::npos);
}

TEST_F(UiFontFile, EveryCodeIsVisibleAndInsideItsAdvance) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        const Record r = recordOf(font_, code);
        unsigned ink = 0;
        for (unsigned bits : r.rows) {
            ink |= bits;
            // Shifting out the columns inside the advance leaves only ink to the right of it: bits
            // 8 with an advance of 3 leave 1, a failure. A row is one byte, so an advance of 8 or
            // more has room for all of it.
            const unsigned beyond = r.advance >= 8 ? 0u : bits >> r.advance;
            EXPECT_EQ(beyond, 0u) << "ink beyond the advance of " << r.advance;
        }
        // The space is the one code that must have no ink; its advance alone makes the gap between
        // words.
        if (code == ' ') {
            EXPECT_EQ(ink, 0u);
            EXPECT_GE(r.advance, 3u);
            EXPECT_LE(r.advance, 4u);
        } else {
            EXPECT_NE(ink, 0u) << "no ink: a typed key would echo as nothing";
            EXPECT_GE(r.advance, 1u);
        }
    }
}

// A printable ASCII glyph equal to another, or to the placeholder shown for
// control codes, means a missing or copy-pasted grid.
TEST_F(UiFontFile, PrintableAsciiGlyphsAreAllDifferent) {
    const Record placeholder = recordOf(font_, 0);
    for (int a = '!'; a <= '~'; ++a) {
        EXPECT_NE(recordOf(font_, a), placeholder) << "'" << char(a) << "' is the placeholder";
        // Starting at a + 1 compares each pair once and never a glyph with itself.
        for (int b = a + 1; b <= '~'; ++b)
            EXPECT_NE(recordOf(font_, a), recordOf(font_, b)) << "'" << char(a) << "' == '" << char(b) << "'";
    }
}

// Asymmetric shapes: a mirrored bit order or flipped row order shows here.
TEST_F(UiFontFile, GlyphsDecodeAsDrawn) {
    struct Case {
        int code;
        std::vector<std::string> rows;
    };
    // The width of the drawn rows is checked too, because art makes them as wide as the advance:
    // the blank last column of 'L' means an advance of 4.
    const Case cases[] = {
        {'L', {"#...", "#...", "#...", "#...", "###."}},
        {'7', {"###.", "..#.", "..#.", ".#..", ".#.."}},
        {'|', {"#.", "#.", "#.", "#.", "#."}},
        {'j', {".#.", "...", ".#.", ".#.", "#.."}},
        {0x82, {"..#.", ".#..", "###.", "#...", ".##."}},  // CP437 e-acute
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        EXPECT_EQ(art(recordOf(font_, c.code)), c.rows);
    }
}

struct MkfontRun {
    int status;
    std::string errors;
};

// Writes the source as font.txt in dir and runs mkfont on it, naming out.fnt and out.cpp there as
// outputs. The caller gets the exit status and the error text, and finds the outputs in dir.
MkfontRun runMkfont(const fs::path& dir, const std::string& source) {
    test_support::WriteFile((dir / "font.txt").string(), source);
    const test_support::RunResult r = test_support::RunArgv(
        dir.string(), {GLYPHSTER_MKFONT_PATH, (dir / "font.txt").string(), (dir / "out.fnt").string(),
                       (dir / "out.cpp").string()});
    return {r.status, r.err};
}

// Lines 1-6 of every source below.
const std::string kPlaceholder = "placeholder\n#\n#\n#\n#\n#\n";

TEST(Mkfont, BuildsBothOutputsFromAMinimalSource) {
    const fs::path dir = test_support::ScratchDir("mkfont_minimal");
    const MkfontRun run = runMkfont(dir, "# only a placeholder\n" + kPlaceholder);
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string font = ReadFile((dir / "out.fnt").string());
    ASSERT_EQ(font.size(), kFileSize);
    // The source has no grid for 'A', so its record is the placeholder: the one-pixel column of
    // kPlaceholder plus a blank column, an advance of 2.
    EXPECT_EQ(art(recordOf(font, 'A')), (std::vector<std::string>(5, "#.")));
    const std::string cpp = ReadFile((dir / "out.cpp").string());
    EXPECT_NE(cpp.find("BuiltinCharset8[256 * 8]"), std::string::npos);
    EXPECT_NE(cpp.find("BuiltinCharset14[256 * 14]"), std::string::npos);
}

TEST(Mkfont, RejectsBadSourcesWithFileAndLine) {
    struct Case {
        const char* what;
        std::string source;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"four rows", "char 0x41\n#.#\n#.#\n#.#\n#.#\n\n", 7, "has 4 rows, expected 5"},
        {"nine pixels wide", "char 0x41\n.#.\n#########\n", 9, "9 pixels wide"},
        {"stray character", "char 0x41\n.#.\n#.#\n#o#\n", 10, "unexpected character 'o'"},
        {"duplicate code", "char 0x41\n#\n#\n#\n#\n#\nchar 65\n#\n#\n#\n#\n#\n", 13, "already defined at line 7"},
        {"label for another code", "char 0x42 'A'\n#\n#\n#\n#\n#\n", 7, "does not match"},
    };
    const fs::path dir = test_support::ScratchDir("mkfont_errors");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so an output left by an earlier case would make the last
        // check fail for the wrong one.
        fs::remove(dir / "out.fnt");
        const MkfontRun run = runMkfont(dir, kPlaceholder + c.source);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.errors.find("font.txt:" + std::to_string(c.line) + ": "), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(dir / "out.fnt")) << "output written despite the error";
    }
}

}  // namespace
