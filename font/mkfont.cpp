// mkfont: builds the UI font and the built-in character sets from the
// readable glyph source (see the top of smalthin.txt for its syntax).
//
//   mkfont SOURCE OUT_FNT OUT_CPP
//
// OUT_FNT is the 4100-byte proportional font the program loads; OUT_CPP is
// a generated C++ file defining BuiltinCharset8 and BuiltinCharset14, the
// fixed 8-pixel-wide sets the text module keeps beside the UI font.  Both
// are written through the editor's safe save, so a failed or interrupted
// run never leaves a half-written output behind.

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp437.h"
#include "core/number.h"
#include "core/safe_save.h"

namespace {

constexpr int kHeight = 5;       // rows per glyph
constexpr int kMaxInkWidth = 8;  // a row is one byte
constexpr int kCodes = 256;
constexpr std::size_t kFontFileSize = 4100;
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kRecordSize = kHeight + 1;  // rows, then advance

struct Glyph {
    bool defined = false;
    int line = 0;     // header line, for "already defined" messages
    int width = 0;    // grid width in pixels
    int advance = 0;  // pixels the pen moves after drawing
    std::array<std::uint8_t, kHeight> rows{};  // bit i = i-th pixel from the left
};

// The character a label written as the real character ('é') must be to be
// filed under `code`, in code page 437.
std::optional<char32_t> cp437ToUnicode(int code) {
    if (code < 0x20 || code == 0x7F) return std::nullopt;  // control codes have no printable label
    return core::cp437::to_unicode(static_cast<std::uint8_t>(code));
}

// Decodes one UTF-8 character at the front of s; returns bytes used, 0 if bad.
std::size_t decodeUtf8(std::string_view s, char32_t& out) {
    if (s.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    std::size_t len = 0;
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        out = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        out = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        out = b0 & 0x07u;
    } else {
        return 0;
    }
    if (s.size() < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return 0;
        out = (out << 6) | (b & 0x3Fu);
    }
    return len;
}

struct ParseError {
    int line;
    std::string message;
};

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

bool isGridRow(std::string_view s) {
    return !s.empty() && s.find_first_not_of("#.") == std::string_view::npos;
}

// A comment is a line starting with '#' that is not a grid row ("# note",
// "#---").  A bare "#" or "##" is a grid row.
bool isComment(std::string_view s) { return !s.empty() && s.front() == '#' && !isGridRow(s); }

std::string_view nextWord(std::string_view& s) {
    s = trimLeft(s);
    std::size_t n = 0;
    while (n < s.size() && s[n] != ' ' && s[n] != '\t') ++n;
    const std::string_view word = s.substr(0, n);
    s.remove_prefix(n);
    return word;
}

// A code or an advance: decimal or 0x hex, within [lo, hi].
std::optional<int> parseNumber(std::string_view word, int lo, int hi) {
    const std::optional<long> v = core::parse_number(word, lo, hi, core::NumberForm::kDecimalOrHex);
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

std::string describeCode(int code) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(code));
    return buf;
}

class Parser {
public:
    std::array<Glyph, kCodes> glyphs{};
    Glyph placeholder{};

    void parse(std::istream& in) {
        std::string raw;
        int lineNo = 0;
        Glyph* current = nullptr;  // glyph whose grid is being read
        std::string currentName;
        int rowsRead = 0;
        int headerLine = 0;
        std::optional<int> explicitAdvance;

        auto finishGrid = [&](int atLine) {
            if (rowsRead != kHeight)
                throw ParseError{atLine, currentName + ": grid has " + std::to_string(rowsRead) +
                                             (rowsRead == 1 ? " row" : " rows") + ", expected " + std::to_string(kHeight) +
                                             " (comments and blank lines are not allowed inside a grid)"};
            const int advance = explicitAdvance.value_or(current->width + 1);
            if (advance < current->width)
                throw ParseError{headerLine, currentName + ": advance " + std::to_string(advance) +
                                                 " is less than the grid width " +
                                                 std::to_string(current->width)};
            current->advance = advance;
            current->defined = true;
            current = nullptr;
        };

        while (std::getline(in, raw)) {
            ++lineNo;
            const std::string_view line = trimRight(raw);

            if (current != nullptr) {  // inside a grid: this line must be its next row
                // A blank line, a keyword or a "# comment" means the grid ended early.
                const bool commentLike = line.size() > 1 && line[0] == '#' && (line[1] == ' ' || line[1] == '\t');
                if (line.empty() || commentLike || (line.front() != '#' && line.front() != '.'))
                    finishGrid(headerLine);  // throws: too few rows
                readRow(*current, currentName, line, rowsRead, lineNo);
                ++rowsRead;
                if (rowsRead == kHeight) finishGrid(headerLine);
                continue;
            }

            if (line.empty() || isComment(line)) continue;
            if (isGridRow(line))
                throw ParseError{lineNo, "grid row outside a grid (too many rows, or a missing "
                                         "'char' line?)"};

            std::string_view rest = line;
            const std::string_view keyword = nextWord(rest);
            explicitAdvance.reset();
            headerLine = lineNo;
            rowsRead = 0;
            if (keyword == "char") {
                const int code = parseCharHeader(rest, lineNo, explicitAdvance);
                Glyph& g = glyphs[static_cast<std::size_t>(code)];
                currentName = "char " + describeCode(code);
                if (g.line != 0)
                    throw ParseError{lineNo, currentName + " is already defined at line " +
                                                 std::to_string(g.line)};
                g.line = lineNo;
                current = &g;
            } else if (keyword == "placeholder") {
                parseAdvanceClause(rest, lineNo, explicitAdvance);
                currentName = "placeholder";
                if (placeholder.line != 0)
                    throw ParseError{lineNo, "placeholder is already defined at line " +
                                                 std::to_string(placeholder.line)};
                placeholder.line = lineNo;
                current = &placeholder;
            } else {
                throw ParseError{lineNo, "unknown keyword '" + std::string(keyword) +
                                             "' (expected 'char' or 'placeholder')"};
            }
        }
        if (current != nullptr) finishGrid(headerLine);

        int missing = 0;
        for (const Glyph& g : glyphs) missing += g.defined ? 0 : 1;
        if (missing > 0 && !placeholder.defined)
            throw ParseError{lineNo, std::to_string(missing) +
                                         " codes have no grid and there is no 'placeholder' grid"};
    }

    // The record for code c: its own grid, or the placeholder.
    [[nodiscard]] const Glyph& glyphFor(int code) const {
        const Glyph& g = glyphs[static_cast<std::size_t>(code)];
        return g.defined ? g : placeholder;
    }

private:
    static void readRow(Glyph& g, const std::string& name, std::string_view row, int rowIndex, int lineNo) {
        const std::size_t bad = row.find_first_not_of("#.");
        if (bad != std::string_view::npos) {
            std::string message = name + ": unexpected character '" + std::string(1, row[bad]) +
                                  "' in grid row (use '#' for ink, '.' for blank)";
            if (bad == 1 && row[0] == '#')
                message += "; if this line is a comment, the grid above has only " + std::to_string(rowIndex) +
                           " rows";
            throw ParseError{lineNo, message};
        }
        if (row.size() > static_cast<std::size_t>(kMaxInkWidth))
            throw ParseError{lineNo, name + ": row is " + std::to_string(row.size()) +
                                         " pixels wide, at most " + std::to_string(kMaxInkWidth) +
                                         " allowed"};
        const int width = static_cast<int>(row.size());
        if (rowIndex == 0) {
            g.width = width;
        } else if (width != g.width) {
            throw ParseError{lineNo, name + ": row is " + std::to_string(width) +
                                         " pixels wide but the first row is " + std::to_string(g.width) +
                                         " (all rows of a grid must be equally wide)"};
        }
        std::uint8_t bits = 0;
        for (int x = 0; x < width; ++x)
            if (row[static_cast<std::size_t>(x)] == '#') bits = static_cast<std::uint8_t>(bits | (1u << x));
        g.rows[static_cast<std::size_t>(rowIndex)] = bits;
    }

    static int parseCharHeader(std::string_view rest, int lineNo, std::optional<int>& advance) {
        const std::string_view codeWord = nextWord(rest);
        if (codeWord.empty()) throw ParseError{lineNo, "'char' needs a code, e.g. char 0x41 'A'"};
        const std::optional<int> code = parseNumber(codeWord, 0, kCodes - 1);
        if (!code)
            throw ParseError{lineNo, "bad character code '" + std::string(codeWord) +
                                         "' (expected 0..255, decimal or 0x hex)"};

        rest = trimLeft(rest);
        if (!rest.empty() && rest.front() == '\'') {
            char32_t label = 0;
            const std::size_t used = decodeUtf8(rest.substr(1), label);
            if (used == 0 || rest.size() < used + 2 || rest[used + 1] != '\'')
                throw ParseError{lineNo, "bad label: expected one character in single quotes"};
            const std::optional<char32_t> expected = cp437ToUnicode(*code);
            if (!expected)
                throw ParseError{lineNo, "code " + describeCode(*code) + " is a control code and takes no label"};
            if (label != *expected) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "label U+%04X does not match code %s (U+%04X in CP437)",
                              static_cast<unsigned>(label), describeCode(*code).c_str(),
                              static_cast<unsigned>(*expected));
                throw ParseError{lineNo, buf};
            }
            rest.remove_prefix(used + 2);
        }
        parseAdvanceClause(rest, lineNo, advance);
        return *code;
    }

    static void parseAdvanceClause(std::string_view rest, int lineNo, std::optional<int>& advance) {
        const std::string_view word = nextWord(rest);
        if (word.empty()) return;
        if (word != "advance")
            throw ParseError{lineNo, "unexpected '" + std::string(word) + "' (expected 'advance N' or end of line)"};
        const std::string_view number = nextWord(rest);
        const std::optional<int> value = parseNumber(number, 1, 255);
        if (!value)
            throw ParseError{lineNo, "bad advance '" + std::string(number) + "' (expected 1..255)"};
        if (!trimLeft(rest).empty())
            throw ParseError{lineNo, "unexpected text after the advance: '" + std::string(trimLeft(rest)) + "'"};
        advance = *value;
    }
};

std::vector<std::uint8_t> buildFontFile(const Parser& p) {
    std::vector<std::uint8_t> out(kFontFileSize, 0);
    out[0] = 0;        // first character
    out[1] = 0;        // unused
    out[2] = kHeight;  // rows per character
    out[3] = 0;        // 0 = proportional
    for (int c = 0; c < kCodes; ++c) {
        const Glyph& g = p.glyphFor(c);
        const std::size_t at = kHeaderSize + kRecordSize * static_cast<std::size_t>(c);
        for (std::size_t r = 0; r < kHeight; ++r) out[at + r] = g.rows[r];
        out[at + kHeight] = static_cast<std::uint8_t>(g.advance);
    }
    return out;
}

// A glyph row as the built-in sets store it: leftmost pixel in bit 7, the
// glyph centred in the 8-pixel cell.
std::uint8_t fixedCellRow(const Glyph& g, std::size_t row) {
    const int offset = (kMaxInkWidth - g.width) / 2;
    unsigned out = 0;
    for (int x = 0; x < g.width; ++x)
        if ((g.rows[row] >> x) & 1u) out |= 0x80u >> (x + offset);
    return static_cast<std::uint8_t>(out);
}

// One set: cellRows rows per code, the glyph starting at firstRow with each
// of its rows repeated `repeat` times.
std::string emitCharset(const Parser& p, const char* name, int cellRows, int firstRow, int repeat) {
    std::ostringstream os;
    os << "const unsigned char " << name << "[256 * " << cellRows << "] = {\n";
    for (int c = 0; c < kCodes; ++c) {
        const Glyph& g = p.glyphFor(c);
        os << "    ";
        for (int r = 0; r < cellRows; ++r) {
            const int glyphRow = (r - firstRow) / repeat;
            std::uint8_t byte = 0;
            if (r >= firstRow && glyphRow < kHeight) byte = fixedCellRow(g, static_cast<std::size_t>(glyphRow));
            char buf[8];
            std::snprintf(buf, sizeof buf, "0x%02X,", static_cast<unsigned>(byte));
            os << buf;
        }
        os << "  // " << describeCode(c) << "\n";
    }
    os << "};\n";
    return os.str();
}

std::string buildCharsetSource(const Parser& p, const std::string& sourceName) {
    std::string s;
    s += "// Generated by mkfont from " + sourceName + ". Do not edit: change the glyph\n";
    s += "// source and rebuild.  8 pixels per row, leftmost pixel in bit 7.\n\n";
    s += "#include \"core/builtin_charsets.h\"\n\n";
    s += "namespace core {\n\n";
    s += "// 8 rows per character: the 5-row glyph at rows 2..6.\n";
    s += emitCharset(p, "BuiltinCharset8", 8, 2, 1);
    s += "\n// 14 rows per character: each glyph row doubled, at rows 2..11.\n";
    s += emitCharset(p, "BuiltinCharset14", 14, 2, 2);
    s += "\n}  // namespace core\n";
    return s;
}

// Replaces path through the safe save: a failed run leaves it as it was.
bool writeAtomically(const std::string& path, const void* data, std::size_t size) {
    std::string why;
    if (core::replace_file_atomically(path.c_str(), data, size, &why)) return true;
    std::cerr << "mkfont: cannot write " << path << ": " << why << "\n";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: mkfont SOURCE OUT_FNT OUT_CPP\n";
        return 2;
    }
    const std::string sourcePath = argv[1];
    std::ifstream in(sourcePath);
    if (!in) {
        std::cerr << "mkfont: cannot open " << sourcePath << ": " << std::strerror(errno) << "\n";
        return 1;
    }

    Parser parser;
    try {
        parser.parse(in);
    } catch (const ParseError& e) {
        std::cerr << sourcePath << ":" << e.line << ": " << e.message << "\n";
        return 1;
    }
    if (in.bad()) {
        std::cerr << "mkfont: error reading " << sourcePath << "\n";
        return 1;
    }

    const std::vector<std::uint8_t> font = buildFontFile(parser);
    const std::string cpp =
        buildCharsetSource(parser, std::filesystem::path(sourcePath).filename().string());
    if (!writeAtomically(argv[2], font.data(), font.size())) return 1;
    if (!writeAtomically(argv[3], cpp.data(), cpp.size())) return 1;
    return 0;
}
