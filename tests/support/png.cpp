/*
 * Makes PNG files in memory and reads PNG files back as RGBA. Well-formed files go from a PngSpec
 * through libpng, which appends its output to a string. HeaderOnly and PngWithZerosAfterRows join
 * chunks by hand instead, so that they can hold what an ordinary encoder would not write.
 * PngWithZerosAfterRows takes a finished file apart, swaps its compressed stream for a longer one
 * and puts the pieces together again.
 */
#include "tests/support/png.h"

#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

namespace test_support {

namespace {
// Samples per pixel; grey and indexed pictures both take the default of one.
int Channels(int colour_type) {
  switch (colour_type) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}
// libpng's write callback: the io pointer is the string WritePng handed to png_set_write_fn.
void Append(png_structp png, png_bytep data, std::size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
// Does nothing, but has to exist: given a null flush function, libpng falls back to its own, which
// takes the io pointer for a FILE*.
void Flush(png_structp) {}
// Most significant byte first, as PNG stores its numbers: 258 becomes 00 00 01 02.
std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
}  // namespace

// Leaves `interlaced` false; a caller wanting Adam7 sets it on the result.
PngSpec Spec(int width, int height, int colour_type, int depth, std::vector<std::uint16_t> samples,
             std::vector<std::uint8_t> plte, std::vector<std::uint8_t> trns, std::vector<std::uint16_t> key) {
  PngSpec s;
  s.width = width, s.height = height, s.colour_type = colour_type, s.depth = depth;
  s.samples = std::move(samples), s.plte = std::move(plte), s.trns = std::move(trns), s.key = std::move(key);
  return s;
}

std::string WritePng(const PngSpec& s) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handlers given, libpng jumps back here on an error, so this stands before the
  // calls that fill in the picture.
  if (setjmp(png_jmpbuf(png))) std::abort();  // only a fixture that is itself wrong gets here
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), s.depth,
               s.colour_type, s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!s.plte.empty()) {
    std::vector<png_color> plte(s.plte.size() / 3);
    for (std::size_t i = 0; i < plte.size(); ++i) plte[i] = {s.plte[3 * i], s.plte[3 * i + 1], s.plte[3 * i + 2]};
    png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
  }
  if (!s.trns.empty()) png_set_tRNS(png, info, s.trns.data(), static_cast<int>(s.trns.size()), nullptr);
  if (!s.key.empty()) {
    png_color_16 key{};
    // A single level is the grey key; three levels also fill red, green and blue, and libpng
    // writes the fields that fit the colour type.
    key.gray = s.key[0];
    if (s.key.size() == 3) key.red = s.key[0], key.green = s.key[1], key.blue = s.key[2];
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  // The rows built below hold one sample per byte even at depths 1, 2 and 4; this has libpng pack
  // them. It follows png_write_info, as libpng's write transformations must.
  if (s.depth < 8) png_set_packing(png);
  const int n = Channels(s.colour_type) * s.width;
  const int bytes = s.depth == 16 ? 2 : 1;
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(s.height));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < s.height; ++y) {
    std::vector<png_byte>& row = rows[static_cast<std::size_t>(y)];
    for (int i = 0; i < n; ++i) {
      const std::uint16_t v = s.samples[static_cast<std::size_t>(y * n + i)];
      // 16-bit samples go high byte first: 0x1234 is stored as 12 34.
      if (bytes == 2) row.push_back(static_cast<png_byte>(v >> 8));
      row.push_back(static_cast<png_byte>(v & 0xFF));
    }
    // Taken once the row has stopped growing, and `rows` itself is never resized, so the pointer
    // holds until the image is written.
    pointers.push_back(row.data());
  }
  // Takes the whole picture at once and makes the Adam7 passes itself when the file is interlaced.
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The length counts the data alone, while the CRC covers type and data.
std::string Chunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  return Be32(static_cast<std::uint32_t>(data.size())) + body + Be32(crc);
}

std::string HeaderOnly(std::uint32_t width, std::uint32_t height, int depth, int colour_type) {
  // 13 bytes: two sizes of 4, depth, colour type, and three zeros for compression, filter and
  // interlace method. The fields go in unchecked, so impossible ones can be written.
  const std::string ihdr = Be32(width) + Be32(height) + static_cast<char>(depth) + static_cast<char>(colour_type) +
                           std::string(3, '\0');
  // The rows begin with a few bytes of compressed data.
  const unsigned char rows[] = {0x78, 0x9C, 0x63, 0x00, 0x00};
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
         Chunk("IDAT", std::string(reinterpret_cast<const char*>(rows), sizeof rows)) + Chunk("IEND", "");
}

std::size_t FindChunk(const std::string& png, const std::string& type) {
  // Starts past the 8-byte signature and steps over length, type, data and CRC: an IHDR at 8 with
  // 13 bytes of data puts the next chunk at 33.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    if (png.compare(at + 4, 4, type) == 0) return at;
    const std::uint32_t len = static_cast<std::uint32_t>(static_cast<unsigned char>(png[at]) << 24 |
                                                         static_cast<unsigned char>(png[at + 1]) << 16 |
                                                         static_cast<unsigned char>(png[at + 2]) << 8 |
                                                         static_cast<unsigned char>(png[at + 3]));
    at += 12 + len;
  }
  return std::string::npos;
}

namespace {
// The casts to unsigned char keep a byte of 0x80 or more from spreading its sign over the higher
// bits. The caller makes sure that four bytes stand at `at`.
std::uint32_t ChunkLength(const std::string& png, std::size_t at) {
  return static_cast<std::uint32_t>(
      static_cast<unsigned char>(png[at]) << 24 | static_cast<unsigned char>(png[at + 1]) << 16 |
      static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]));
}

// Deflates `in` into the stream and flushes it to a byte boundary.
std::string Deflate(z_stream* z, const std::string& in, int flush) {
  std::string out;
  z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z->avail_in = static_cast<uInt>(in.size());
  char buf[1 << 16];
  // A buffer filled to the end may mean more output is waiting, so the loop goes on until deflate
  // leaves room in it.
  do {
    z->next_out = reinterpret_cast<Bytef*>(buf);
    z->avail_out = sizeof buf;
    deflate(z, flush);
    out.append(buf, sizeof buf - z->avail_out);
  } while (z->avail_out == 0);
  return out;
}
}  // namespace

std::string PngWithZerosAfterRows(const std::string& png, std::uint64_t zeros) {
  // The rows as stored, out of the file's IDAT chunks.
  std::string before, stream, after;
  bool seen = false;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t len = ChunkLength(png, at);
    const std::string whole = png.substr(at, 12 + len);
    if (whole.compare(4, 4, "IDAT") == 0) {
      // Skips the length and type in front and leaves off the CRC behind; the stream may be split
      // over several IDAT chunks at any byte.
      stream += whole.substr(8, len);
      seen = true;
    } else {
      (seen ? after : before) += whole;
    }
    at += 12 + len;
  }
  // Room for 4 MiB of rows; a picture that inflates to more makes uncompress fail and the function
  // throw.
  std::string rows(std::size_t{1} << 22, '\0');
  uLongf rows_size = static_cast<uLongf>(rows.size());
  if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &rows_size, reinterpret_cast<const Bytef*>(stream.data()),
                 static_cast<uLong>(stream.size())) != Z_OK)
    throw std::runtime_error("PngWithZerosAfterRows: the rows do not inflate");
  rows.resize(rows_size);

  // The rows, then a mebibyte of zeros deflated after a mebibyte of zeros,
  // again and again: each copy gives the same zeros from a window of zeros.
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  z_stream z{};
  deflateInit(&z, 9);
  std::string out = Deflate(&z, rows, Z_SYNC_FLUSH);
  const std::string mib(kMiB, '\0');
  // This first mebibyte is deflated while the window still holds the rows, so its output cannot be
  // repeated. It leaves the window full of zeros for the next one.
  out += Deflate(&z, mib, Z_SYNC_FLUSH);
  const std::string again = Deflate(&z, mib, Z_SYNC_FLUSH);
  // One mebibyte is already out, so counting from two gives the rest: for 5 MiB, n runs from 2 to
  // 5 and adds four copies.
  for (std::uint64_t n = 2 * kMiB; n <= zeros; n += kMiB) out += again;
  const std::uint64_t total = zeros < 2 * kMiB ? 2 * kMiB : zeros / kMiB * kMiB;
  // Writes the last block and the 4-byte check value. That value covers just the bytes this
  // z_stream was fed, not the repeated copies, so it is replaced below.
  std::string end = Deflate(&z, "", Z_FINISH);
  deflateEnd(&z);
  // The check value of the rows and all the zeros: zeros leave the sum of
  // bytes as it was and add it to the sum of sums once for each.
  constexpr std::uint64_t kBase = 65521;
  const std::uint32_t rows_check =
      static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(rows.data()),
                                         static_cast<uInt>(rows.size())));
  // For rows of the single byte 5, a and b are both 6; three zeros leave a at 6 and make b 6 + 3 *
  // 6 = 24. Reducing `total` first keeps the product small.
  const std::uint64_t a = rows_check & 0xFFFF, b = ((rows_check >> 16) + (total % kBase) * a) % kBase;
  end.replace(end.size() - 4, 4, Be32(static_cast<std::uint32_t>(b << 16 | a)));
  out += end;

  std::string file = png.substr(0, 8) + before;
  constexpr std::size_t kChunk = 1 << 16;
  // Each piece of up to 64 KiB gets its own length and CRC; the last holds what is left.
  for (std::size_t at = 0; at < out.size(); at += kChunk) file += Chunk("IDAT", out.substr(at, kChunk));
  return file + after;
}

Rgba ReadPng(const std::string& path) {
  Rgba out;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) throw std::runtime_error("cannot read PNG " + path);
  // Both flags describe the stored file, so they are read before img.format is overwritten with
  // the format wanted.
  out.has_alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  out.is_rgb = (img.format & PNG_FORMAT_FLAG_COLOR) != 0 && (img.format & PNG_FORMAT_FLAG_COLORMAP) == 0;
  img.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  // PNG_IMAGE_SIZE goes by img.format, so it counts 4 bytes a pixel only after the change to RGBA.
  out.px.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr)) {
    png_image_free(&img);
    throw std::runtime_error("cannot decode PNG " + path);
  }
  return out;
}

}  // namespace test_support
