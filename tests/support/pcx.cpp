/*
 * Makes 8-bit palette pictures and encodes them as PCX files, good ones and ones damaged in a
 * known way. Pattern derives a picture from a seed, EncodePcx packs it as a PcxLayout asks, and
 * BadPcxFiles cuts or patches such files and pairs each with a reason. WritePpm and ReadPpm carry
 * pictures as plain RGB.
 */
#include "tests/support/pcx.h"

#include <fstream>

#include "tests/support/files.h"

namespace test_support {


// The same size and seed give the same picture on every run. The palette is drawn from the same
// sequence after the pixels, so it changes with the size too.
Picture Pattern(int width, int height, unsigned seed) {
  Picture p;
  p.width = width;
  p.height = height;
  p.pixels.resize(static_cast<std::size_t>(width * height));
  unsigned s = seed * 2654435761u + 1;
  auto next = [&s] {
    s = s * 1103515245u + 12345u;
    // The low bits of such a generator repeat after a few steps, so only bits 16 to 30 are used.
    return (s >> 16) & 0x7FFF;
  };
  std::uint8_t colour = 0;
  int left = 0;
  for (std::uint8_t& px : p.pixels) {
    if (left == 0) {
      // Stretches of 1 to 100 pixels; every fifth one colour 0.
      left = 1 + static_cast<int>(next() % (next() % 3 == 0 ? 100 : 4));
      // Colours other than 0 are 1 to 254, so index 255 does not occur.
      colour = next() % 5 == 0 ? 0 : static_cast<std::uint8_t>(1 + next() % 254);
    }
    px = colour;
    --left;
  }
  p.palette.resize(768);
  for (int i = 0; i < 768; ++i) p.palette[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(next() & 0xFF);
  return p;
}

// Writes the low byte first, over bytes that must already exist: 65534 becomes FE FF. Bits above
// the 16th are dropped.
void PutWord(std::string& file, std::size_t at, unsigned value) {
  file[at] = static_cast<char>(value & 0xFF);
  file[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

unsigned WordAt(const std::string& file, std::size_t at) {
  // Without the casts, a byte above 127 would be negative where char is signed and would spoil the
  // high bits.
  return static_cast<unsigned char>(file[at]) | static_cast<unsigned char>(file[at + 1]) << 8;
}

// Works on a copy, so one good file can serve many cases, each with its own change.
std::string WithByte(const std::string& file, std::size_t at, int byte) {
  std::string f = file;
  f[at] = static_cast<char>(byte);
  return f;
}

std::string WithWord(const std::string& file, std::size_t at, unsigned value) {
  std::string f = file;
  PutWord(f, at, value);
  return f;
}

namespace {
void EncodeRuns(const std::string& bytes, std::string& out) {
  for (std::size_t i = 0; i < bytes.size();) {
    // A count has only the six bits below the 0xC0 mark, so a run stops at 63: seventy bytes of 05
    // become FF 05 C7 05.
    std::size_t n = 1;
    while (i + n < bytes.size() && n < 63 && bytes[i + n] == bytes[i]) ++n;
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    // A lone byte with both top bits set would be read as a count, so it is written as a run of
    // one: C8 becomes C1 C8.
    if (n > 1 || (b & 0xC0) == 0xC0) out += static_cast<char>(0xC0 | n);
    out += static_cast<char>(b);
    i += n;
  }
}
}  // namespace

std::string EncodePcx(const Picture& pic, const PcxLayout& layout, std::uint8_t pad) {
  // 0 in the layout means lines as long as the picture is wide. A longer line is filled up with
  // `pad`, a shorter one loses the pixels on its right.
  const int line = layout.bytes_per_line ? layout.bytes_per_line : pic.width;
  std::string file(core::kPcxHeaderBytes, '\0');
  file[kPcxMakerAt] = 10;  // ZSoft
  file[kPcxVersionAt] = static_cast<char>(layout.version);
  file[kPcxEncodingAt] = 1;  // run-length
  file[kPcxBitsAt] = 8;
  // The header holds the last column and row, not the size, and XMin and YMin stay 0 from the
  // fill: a width of 21 is stored as 20.
  PutWord(file, kPcxXMaxAt, static_cast<unsigned>(pic.width - 1));
  PutWord(file, kPcxYMaxAt, static_cast<unsigned>(pic.height - 1));
  PutWord(file, 12, 72);  // dots per inch
  PutWord(file, 14, 72);
  // The header has room for 16 colours of three bytes; more are ignored.
  for (std::size_t i = 0; i < layout.header_map.size() && i < 48; ++i)
    file[16 + i] = static_cast<char>(layout.header_map[i]);
  file[kPcxPlanesAt] = 1;
  PutWord(file, kPcxBytesPerLineAt, static_cast<unsigned>(line));
  PutWord(file, 68, 1);  // palette type: colour
  std::string stream;
  for (int r = 0; r < pic.height; ++r) {
    std::string row(static_cast<std::size_t>(line), static_cast<char>(pad));
    for (int c = 0; c < pic.width && c < line; ++c)
      row[static_cast<std::size_t>(c)] = static_cast<char>(pic.pixels[static_cast<std::size_t>(r * pic.width + c)]);
    // Encoding the joined rows lets a run go over the end of a line; encoding row by row ends
    // every run there.
    if (layout.runs_across_lines)
      stream += row;
    else
      EncodeRuns(row, file);
  }
  if (layout.runs_across_lines) EncodeRuns(stream, file);
  // The 0x0C mark and the palette must come last, because readers look for them counting back from
  // the end of the file.
  if (layout.palette_block) {
    file += '\x0C';
    for (std::uint8_t v : pic.palette) file += static_cast<char>(v);
  }
  return file;
}

Picture PictureOf(int width, int height, const std::string& pixels, const std::array<unsigned char, 768>& palette6) {
  Picture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(pixels.begin(), pixels.end());
  // Six bits become eight by a plain shift, so 63 gives 252 and not 255.
  for (unsigned char c : palette6) p.palette.push_back(static_cast<std::uint8_t>(c * 4));
  return p;
}

void WritePpm(const std::string& path, const Picture& pic) {
  std::string out = "P6\n" + std::to_string(pic.width) + " " + std::to_string(pic.height) + "\n255\n";
  for (std::uint8_t i : pic.pixels)
    for (int k = 0; k < 3; ++k) out += static_cast<char>(pic.palette[static_cast<std::size_t>(i * 3 + k)]);
  WriteFile(path, out);
}

// False means the outputs may be partly filled and are not to be used. Header comments are not
// understood.
bool ReadPpm(const std::string& path, int* width, int* height, std::string* rgb) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> *width >> *height >> maxval;
  if (!in || magic != "P6" || maxval != 255) return false;
  // Exactly one whitespace byte parts the header from the pixels; skipping more could swallow
  // pixels whose values look like whitespace.
  in.get();
  rgb->resize(static_cast<std::size_t>(*width * *height * 3));
  in.read(rgb->data(), static_cast<std::streamsize>(rgb->size()));
  // A file with too few pixel bytes fails the read; bytes after the last pixel go unnoticed.
  return static_cast<bool>(in);
}

std::vector<BadPcx> BadPcxFiles() {
  const Picture pic = Pattern(21, 11, 5);
  const std::string good = EncodePcx(pic);
  PcxLayout no_block;
  no_block.palette_block = false;
  // Without the palette block the file ends with its run data, so cutting it shortens the pixels
  // and nothing else.
  const std::string bare = EncodePcx(pic, no_block);
  // 65535 x 65535 claimed by a header with 40 bytes of data, 60000 x 60000
  // by one with the picture's.
  std::string huge = good.substr(0, core::kPcxHeaderBytes) + std::string(40, '\x01');
  // XMin is 0, so 65534 claims a width of 65535. The "width 65536" case below stores 65535, one
  // more.
  PutWord(huge, kPcxXMaxAt, 65534);
  PutWord(huge, kPcxYMaxAt, 65534);
  PutWord(huge, kPcxBytesPerLineAt, 65535);
  std::string large = WithWord(good, kPcxXMaxAt, 59999);
  PutWord(large, kPcxYMaxAt, 59999);
  PutWord(large, kPcxBytesPerLineAt, 60000);
  // A 5 x 2 picture of 6 bytes a line whose data end in a run without its
  // byte.
  Picture small;
  small.width = 5;
  small.height = 2;
  small.pixels.assign(10, 0);
  small.palette.assign(768, 0);
  std::string run = EncodePcx(small, no_block).substr(0, core::kPcxHeaderBytes);
  PutWord(run, kPcxBytesPerLineAt, 6);
  // C2 announces two pixels of a colour that never comes, after only three of the twelve bytes
  // that two lines need.
  run += std::string("\x01\x02\x03\xC2", 4);
  // Each entry is a name, the file's bytes and the reason that goes with them. A new case should
  // keep the rest of its header valid, or another reason may apply first.
  return {
      {"header cut short", good.substr(0, 100), "short header"},
      {"header one byte short", good.substr(0, core::kPcxHeaderBytes - 1), "short header"},
      {"not ZSoft", WithByte(good, kPcxMakerAt, 0x0B), "not a PCX file"},
      {"a PPM", "P6\n10 10\n255\n" + std::string(300, '\x0A'), "not a PCX file"},
      {"4 bits", WithByte(good, kPcxBitsAt, 4), "not 8 bits in one plane"},
      {"three planes", WithByte(good, kPcxPlanesAt, 3), "not 8 bits in one plane"},
      {"not run-length encoded", WithByte(good, kPcxEncodingAt, 0), "not run-length encoded"},
      {"XMax below XMin", WithWord(good, kPcxXMinAt, 30), "bad picture size"},
      {"YMax below YMin", WithWord(good, kPcxYMinAt, 12), "bad picture size"},
      {"width 65536", WithWord(good, kPcxXMaxAt, 65535), "bad picture size"},
      {"no bytes per line", WithWord(good, kPcxBytesPerLineAt, 0), "bad line length"},
      {"fewer bytes per line than pixels", WithWord(good, kPcxBytesPerLineAt, 20), "bad line length"},
      {"65535 x 65535 from 40 bytes", huge, "larger than its data"},
      {"60000 x 60000 in a small file", large, "larger than its data"},
      {"header only", good.substr(0, core::kPcxHeaderBytes), "larger than its data"},
      {"data cut in half", bare.substr(0, core::kPcxHeaderBytes + (bare.size() - core::kPcxHeaderBytes) / 2),
       "data end early"},
      {"data cut short", bare.substr(0, 140), "data end early"},
      {"a run without its byte", run, "data end early"},
  };
}

}  // namespace test_support
