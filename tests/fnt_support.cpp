/*
 * Builds the fonts, pictures and program runs that tests need, and reads results back for
 * comparison. A TestFont starts with 256 empty records; text art goes through the colour mapping
 * into raw records, which are then joined behind the magic and palette as font file bytes. The PCX
 * writer shares that font's 0 to 63 palette and widens it for the picture. Program runs go through
 * the shared test support, while lookups return an empty path when a program or Python module is
 * missing, so a test can skip.
 */
#include "tests/fnt_support.h"

#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fnt_testing {

namespace fs = std::filesystem;

unsigned char ArtColour(char c) {
  switch (c) {
    case '.': return 0;
    case '#': return 7;
    case '+': return 12;
    case 'o': return 200;
    case 'w': return 255;
    default:
      // A digit gives its own value, so '7' and '#' are the same colour. Anything else throws,
      // which turns a typo in the art into a failed test, not a wrong pixel.
      if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
      throw std::runtime_error(std::string("no colour for art character ") + c);
  }
}

TestFont::TestFont() {
  // An empty slot is still two bytes, width 0 and height 0, so w() and h() can read any slot and
  // the file holds a record for each code.
  for (std::string& r : records) r = std::string(2, '\0');
  for (int i = 0; i < 256; ++i) {
    // The remainders keep each component within 0 to 63: entry 7 becomes 52, 32, 56.
    pal[static_cast<std::size_t>(i * 3)] = static_cast<unsigned char>((i * 7 + 3) % 64);
    pal[static_cast<std::size_t>(i * 3 + 1)] = static_cast<unsigned char>((i * 13 + 5) % 64);
    pal[static_cast<std::size_t>(i * 3 + 2)] = static_cast<unsigned char>(63 - i % 64);
  }
}

// Stores the size and pixels unchecked. The caller must pass w * h pixel bytes, a code from 0 to
// 255 and sizes that fit one byte, since px() indexes by the stored width.
void TestFont::SetRaw(int code, int w, int h, const std::string& pixels) {
  std::string r;
  r.push_back(static_cast<char>(w));
  r.push_back(static_cast<char>(h));
  r += pixels;
  records[static_cast<std::size_t>(code)] = r;
}

void TestFont::Set(const ArtGlyph& g) {
  std::string px;
  for (const std::string& row : g.rows) {
    // Rows are joined without separators, so one of another length would shift the pixels after
    // it. rows[0] exists here because the loop body runs only when there are rows.
    if (row.size() != g.rows[0].size()) throw std::runtime_error("ragged art");
    for (char c : row) px.push_back(static_cast<char>(ArtColour(c)));
  }
  // The size comes from the art: "oo", "..", "o." gives width 2, height 3 and six pixels. No rows
  // at all give a 0 by 0 record.
  SetRaw(g.code, g.rows.empty() ? 0 : static_cast<int>(g.rows[0].size()), static_cast<int>(g.rows.size()), px);
}

std::string TestFont::FileBytes() const {
  std::string b = "GSX";
  b.append(reinterpret_cast<const char*>(pal.data()), pal.size());
  // Records follow one another with no offsets, so each one's size bytes are what locate the next.
  // A font of empty slots is 3 + 768 + 512 = 1283 bytes.
  for (const std::string& r : records) b += r;
  return b;
}

TestFont SampleFont() {
  TestFont f;
  f.Set({'A', {".##.", "#..#", "####", "#..#", "#..#", "#..#", "...."}});
  f.Set({'g', {".....", ".+++.", "+...+", "+...+", ".++++", "....+", "+++.."}});
  f.Set({'?', {"oo", "..", "o."}});
  f.Set({'W', {"#.......#", "#.......#", "#...#...#", "#..#.#..#", ".##...##.", "........."}});
  f.Set({0x82, {"..w", ".w.", "www", "w..", ".ww"}});             // é, U+00E9
  f.Set({0xC4, {"......", "123456", "......"}});                  // ─, U+2500
  f.Set({0xE1, {".##.", "#..#", "###.", "#..#", "###.", "#..."}});  // ß, U+00DF
  f.Set({0, {"#"}});
  // Set() takes the width from the first row and cannot express a width without rows, hence the
  // raw call.
  f.SetRaw(' ', 3, 0, "");                    // a blank of no rows
  f.Set({'_', {".....", ".....", "....."}});  // a full record of colour 0
  // A glyph nine columns wide needs two bytes a row in BDF and PSF.
  f.Set({'M', {"##.....##", "#.#...#.#", "#..#.#..#", "#...#...#", "#.......#"}});
  return f;
}

std::string PcxBytes(int w, int h, const std::string& pixels, const std::array<unsigned char, 768>& pal) {
  std::string hd(128, '\0');
  auto u16 = [&hd](int at, int v) {
    // PCX header words are little-endian, low byte first.
    hd[static_cast<std::size_t>(at)] = static_cast<char>(v & 0xff);
    hd[static_cast<std::size_t>(at + 1)] = static_cast<char>((v >> 8) & 0xff);
  };
  // PCX wants an even number of bytes in a scan line, so a width of 5 is stored as 6.
  const int bpl = w + (w & 1);
  hd[0] = 10, hd[1] = 5, hd[2] = 1, hd[3] = 8;
  // The picture's window is given by inclusive corners, hence w - 1 and h - 1.
  u16(4, 0), u16(6, 0), u16(8, w - 1), u16(10, h - 1), u16(12, 72), u16(14, 72);
  hd[65] = 1;
  u16(66, bpl), u16(68, 1);
  std::string data;
  for (int y = 0; y < h; ++y) {
    std::string line = pixels.substr(static_cast<std::size_t>(y * w), static_cast<std::size_t>(w));
    line.resize(static_cast<std::size_t>(bpl), '\0');
    // Runs are encoded within one padded line and never cross into the next. Five pixels of colour
    // 7 become C5 07, then 00 for the padding. The limit of 63 is the largest count the low six
    // bits hold.
    for (std::size_t i = 0; i < line.size();) {
      std::size_t n = 1;
      while (i + n < line.size() && n < 63 && line[i + n] == line[i]) ++n;
      const unsigned char v = static_cast<unsigned char>(line[i]);
      // A byte with both top bits set reads as a count, so a lone colour of 0xC0 or more needs a
      // count of one: 200 is written C1 C8.
      if (n > 1 || v >= 0xC0) data.push_back(static_cast<char>(0xC0 | n));
      data.push_back(static_cast<char>(v));
      i += n;
    }
  }
  std::string out = hd + data;
  out.push_back(12);
  // Scales 0 to 63 up to 0 to 252, as the palette after the marker byte 12 has eight-bit
  // components.
  for (unsigned char c : pal) out.push_back(static_cast<char>(c * 4));
  return out;
}

RunResult RunFnt(const std::string& dir, const std::vector<std::string>& args) {
  return testing_support::RunProgram(dir, "", args, GLYPHSTER_FNT_BINARY);
}

RunResult RunTool(const std::string& dir, const std::string& program, const std::vector<std::string>& args) {
  return testing_support::RunProgram(dir, "", args, program);
}

RunResult RunFntWith(const std::string& dir, const std::vector<std::string>& args, long max_bytes,
                     const std::string& env) {
  std::vector<std::string> argv{GLYPHSTER_FNT_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  // An empty env gives an empty list, not a list holding one empty string.
  return testing_support::RunArgv(dir, std::move(argv), env.empty() ? std::vector<std::string>{}
                                                                   : std::vector<std::string>{env},
                                  max_bytes);
}

std::string Tool(const std::string& name) {
  // Only these folders are searched, in this order, and PATH is not consulted.
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/"}) {
    const std::string p = std::string(dir) + name;
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return "";
}

bool PythonHas(const std::string& py, const std::string& module) {
  // A folder of this process's own: tests run side by side, and a folder
  // made afresh for each run would be taken away under another's feet.
  const std::string dir = testing_support::ScratchDir("python-probe-" + std::to_string(getpid()));
  // The name is pasted into an import statement, so dotted submodules work, and a failed import
  // shows as a non-zero status.
  return RunTool(dir, py, {"-c", "import " + module}).status == 0;
}

std::string PythonWithPillow() {
  // Debian's own python3, where python3-pil installs; another python3 found
  // first on the PATH may lack it.
  const std::string py = Tool("python3");
  return !py.empty() && PythonHas(py, "PIL.BdfFontFile") ? py : "";
}

Rgba ReadPng(const std::string& path) {
  Rgba out;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) throw std::runtime_error("cannot read PNG " + path);
  // These flags must be read before the format is overwritten below, since they describe the file
  // as stored. A palette PNG does not count as RGB.
  out.has_alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  out.is_rgb = (img.format & PNG_FORMAT_FLAG_COLOR) != 0 && (img.format & PNG_FORMAT_FLAG_COLORMAP) == 0;
  img.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  // The size macro depends on the format just set, giving width * height * 4 bytes. The row stride
  // of 0 passed below means tightly packed rows, which at() relies on.
  out.px.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr)) {
    png_image_free(&img);
    throw std::runtime_error("cannot decode PNG " + path);
  }
  return out;
}

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // Directory iteration has no specified order, so sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace fnt_testing
