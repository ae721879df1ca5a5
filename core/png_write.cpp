/*
 * Turns an image of 8-bit samples into a PNG file appended to a string, along one of two routes.
 * With strips asked for and a single filter chosen, the rows are cut into runs, each filtered and
 * deflated on its own, partly on other threads, and the pieces are joined behind hand-written
 * chunks. Otherwise libpng does the work, writing through a callback and reporting errors by a
 * longjmp back into EncodePng. On failure either route cuts the string back to the length it had
 * at the start.
 */
#include "core/png_write.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

// The header gives the number without including libpng, so a libpng built with other limits stops
// the build here.
static_assert(core::kPngMostSide == PNG_USER_WIDTH_MAX && core::kPngMostSide == PNG_USER_HEIGHT_MAX,
              "the writer's limit is libpng's");

namespace core {

namespace {
// One object serves as both libpng's error pointer and its io pointer: Error sets the flag, Append
// reaches the string.
struct Sink {
  std::string* out;
  // Set on the way to the longjmp, read after it: volatile.
  volatile bool no_memory = false;
};

void Append(png_structp png, png_bytep data, png_size_t n) {
  Sink* sink = static_cast<Sink*>(png_get_io_ptr(png));
  // No exception may cross libpng's C frames, and no longjmp may leave a
  // handler: the failure is taken out of the handler first.
  try {
    sink->out->append(reinterpret_cast<const char*>(data), n);
    return;
  } catch (const std::bad_alloc&) {
  }
  // The words matter: Error looks for "emory" in them, and so reports this as a lack of memory
  // too.
  png_error(png, "out of memory");
}
// A string has nothing to flush. Passing null instead would give libpng its default flush, which
// takes the io pointer for a FILE*.
void Flush(png_structp) {}

// libpng's messages are not the user's: the caller says what failed.
void Quiet(png_structp, png_const_charp) {}
[[noreturn]] void Error(png_structp png, png_const_charp message) {
  // libpng's own allocations fail with "Out of memory", zlib's with
  // "... insufficient memory", and the like.
  if (message && std::strstr(message, "emory"))
    static_cast<Sink*>(png_get_error_ptr(png))->no_memory = true;
  // Lands at the setjmp in EncodePng; libpng does not allow an error handler to return.
  png_longjmp(png, 1);
}

// png_set_filter takes a set of bit flags here, not the filter number as it stands in a row's
// first byte.
int Filters(int filter) {
  switch (filter) {
    case 0: return PNG_FILTER_NONE;
    case 1: return PNG_FILTER_SUB;
    case 2: return PNG_FILTER_UP;
    case 3: return PNG_FILTER_AVG;
    case 4: return PNG_FILTER_PAETH;
    default: return PNG_ALL_FILTERS;
  }
}

// ---- the rows in strips, compressed at once --------------------------------

constexpr std::size_t kStripBytes = 1u << 20;  // of filtered rows, about
// Caps both the number of pieces and the number of threads; a larger picture gets longer strips
// instead.
constexpr int kMostStrips = 16;

// The bytes of one whole pixel, which is also how far back the filters look for the left
// neighbour.
std::size_t SampleBytes(PngImage::Type type) {
  return type == PngImage::kIndexed ? 1u : type == PngImage::kRgb ? 3u : 4u;
}

// Row `row` of the picture with the PNG filter `filter` (1 to 4; 0 none), its
// filter byte first, into `to` (1 + stride bytes).
void FilterRow(const PngImage& image, int filter, int row, std::uint8_t* to) {
  // The neighbours are read from the unfiltered picture, never from an earlier output row. That is
  // why a strip can start at any row without waiting for the strip above it.
  const std::size_t bpp = SampleBytes(image.type), stride = bpp * static_cast<std::size_t>(image.width);
  const std::uint8_t* p = image.pixels + stride * static_cast<std::size_t>(row);
  // The first row has no row above; the filters count its bytes as 0, as they do those left of the
  // first pixel.
  const std::uint8_t* up = row > 0 ? p - stride : nullptr;
  *to++ = static_cast<std::uint8_t>(filter);
  switch (filter) {
    case 1:
      // Differences wrap modulo 256: 5 after 250 gives 11, and a reader gets 5 back from 250 + 11
      // = 261.
      for (std::size_t i = 0; i < stride; ++i) to[i] = static_cast<std::uint8_t>(p[i] - (i >= bpp ? p[i - bpp] : 0));
      return;
    case 2:
      for (std::size_t i = 0; i < stride; ++i) to[i] = static_cast<std::uint8_t>(p[i] - (up ? up[i] : 0));
      return;
    case 3:
      // The sum is taken in int, so it does not wrap before it is halved: 255 and 254 give 254.
      for (std::size_t i = 0; i < stride; ++i)
        to[i] = static_cast<std::uint8_t>(p[i] - (((i >= bpp ? p[i - bpp] : 0) + (up ? up[i] : 0)) >> 1));
      return;
    case 4:
      for (std::size_t i = 0; i < stride; ++i) {
        const int a = i >= bpp ? p[i - bpp] : 0, b = up ? up[i] : 0, c = up && i >= bpp ? up[i - bpp] : 0;
        // Distances of a, b and c from a + b - c, with that sum cancelled out. For a = 10, b = 20,
        // c = 12 they are 8, 2 and 6, so b is the predictor. Ties go to a, then b; a decoder
        // breaks them the same way, so the order of the tests must stay.
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        to[i] = static_cast<std::uint8_t>(p[i] - (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
      }
      return;
    default:
      std::memcpy(to, p, stride);
  }
}

// One run of rows and its result. EncodeInStrips sets the range, a single DeflateStrip call fills
// in the rest, and the results are read only after all threads are joined.
struct Strip {
  int first = 0, rows = 0;
  std::string deflated;  // raw deflate, ending on a byte boundary (or the end)
  uLong adler = 1;       // of the filtered rows
  // Carries a failure back to the joining thread, since an exception leaving a thread's function
  // would end the program.
  bool failed = false;
};

void DeflateStrip(const PngImage& image, const PngCompression& c, bool last, Strip* strip) {
  const std::size_t stride = SampleBytes(image.type) * static_cast<std::size_t>(image.width);
  z_stream z{};
  // The negative window size asks for raw deflate, without a zlib header or checksum.
  // EncodeInStrips writes those once around all the strips.
  if (deflateInit2(&z, c.level < 0 ? Z_DEFAULT_COMPRESSION : c.level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    strip->failed = true;
    return;
  }
  try {
    std::vector<std::uint8_t> row(stride + 1);
    // Room for a strip that compresses well, doubled as it fills.
    std::string& out = strip->deflated;
    out.resize(std::min<std::size_t>(64u << 10, deflateBound(&z, static_cast<uLong>(row.size() * static_cast<std::size_t>(strip->rows))) + 64));
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    bool ok = true;
    for (int r = 0; r < strip->rows && ok; ++r) {
      FilterRow(image, c.filter, strip->first + r, row.data());
      strip->adler = adler32(strip->adler, row.data(), static_cast<uInt>(row.size()));
      z.next_in = row.data();
      z.avail_in = static_cast<uInt>(row.size());
      // Z_SYNC_FLUSH ends a strip on a whole byte without marking the stream's end, so the next
      // strip's bytes can follow directly. Only the picture's last row uses Z_FINISH; a final
      // block any earlier would make a reader stop there.
      const int flush = r + 1 < strip->rows ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
      // deflate is called again, with the same flush, for as long as it
      // fills the room it is given.
      do {
        // Resizing may move the buffer, so next_out is worked out afresh from the bytes already
        // used.
        if (z.avail_out == 0) {
          const std::size_t used = out.size();
          out.resize(used * 2);
          z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
          z.avail_out = static_cast<uInt>(out.size() - used);
        }
        // Z_BUF_ERROR is let through: it only says that a further call had nothing left to do, as
        // when the output had just filled exactly.
        ok = deflate(&z, flush) != Z_STREAM_ERROR;
      } while (ok && z.avail_out == 0);
      ok = ok && z.avail_in == 0;
    }
    // Drops the unused tail, so that the strips can be joined without gaps.
    out.resize(out.size() - z.avail_out);
    strip->failed = !ok;
  } catch (const std::bad_alloc&) {
    strip->failed = true;
  }
  deflateEnd(&z);
}

// Most significant byte first, the order PNG uses for its numbers and zlib for its checksum.
void PutU32(std::string* out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  out->append(b, 4);
}

// The length counts the data alone, while the CRC also covers the four type bytes; hence `at` is
// taken after the length and 4 is added.
void PutChunk(std::string* out, const char* type, const std::string& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t at = out->size();
  out->append(type, 4);
  out->append(data);
  PutU32(out, static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(out->data() + at), static_cast<uInt>(data.size() + 4))));
}

bool EncodeInStrips(const PngImage& image, const PngCompression& c, std::string* out) {
  const std::size_t stride = SampleBytes(image.type) * static_cast<std::size_t>(image.width) + 1;
  const std::size_t total = stride * static_cast<std::size_t>(image.height);
  // About one strip per MiB, but never more strips than rows, so each has at least one. A 1000 x
  // 1000 RGB picture has 3,001,000 filtered bytes and gets 2 strips.
  const int count = static_cast<int>(
      std::min<std::size_t>(std::clamp<std::size_t>(total / kStripBytes, 1, kMostStrips), static_cast<std::size_t>(image.height)));
  std::vector<Strip> strips(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Each strip ends where the next begins, and rounding leaves no row out: 10 rows in 3 strips
    // start at 0, 3 and 6 and hold 3, 3 and 4. The product is taken in long long so that it cannot
    // overflow int.
    strips[static_cast<std::size_t>(i)].first = static_cast<int>(static_cast<long long>(image.height) * i / count);
    strips[static_cast<std::size_t>(i)].rows =
        static_cast<int>(static_cast<long long>(image.height) * (i + 1) / count) - strips[static_cast<std::size_t>(i)].first;
  }
  // The first strip in this thread, the others on threads of their own while
  // the machine has cores for them; a thread that cannot be had leaves its
  // strip to this one.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  std::vector<char> done(static_cast<std::size_t>(count), 0);
  // This thread counts as one of the cores. With 4 cores and 16 strips, strips 1 to 3 get threads
  // and the loop below does the other 13 in turn.
  for (int i = 1; i < count && static_cast<int>(threads.size()) + 1 < cores; ++i) {
    try {
      threads.emplace_back(DeflateStrip, std::cref(image), std::cref(c), i + 1 == count, &strips[static_cast<std::size_t>(i)]);
      // Set only once the thread exists, so a strip whose thread failed to start is still picked
      // up below.
      done[static_cast<std::size_t>(i)] = 1;
    } catch (const std::system_error&) {
      break;
    }
  }
  for (int i = 0; i < count; ++i)
    if (!done[static_cast<std::size_t>(i)]) DeflateStrip(image, c, i + 1 == count, &strips[static_cast<std::size_t>(i)]);
  for (std::thread& t : threads) t.join();

  std::string ihdr;
  PutU32(&ihdr, static_cast<std::uint32_t>(image.width));
  PutU32(&ihdr, static_cast<std::uint32_t>(image.height));
  const char type = image.type == PngImage::kIndexed ? 3 : image.type == PngImage::kRgb ? 2 : 6;
  ihdr += std::string{8, type, 0, 0, 0};  // 8 bits, deflate, adaptive filtering, no interlace
  std::string idat = "\x78\x01";          // zlib: deflate with a 32 KiB window
  // 1 is the Adler-32 of no bytes. The strips' sums are combined in row order, each with its
  // length in filtered bytes, into the sum of the whole stream.
  uLong adler = 1;
  for (const Strip& s : strips) {
    if (s.failed) return false;
    idat += s.deflated;
    adler = adler32_combine(adler, s.adler, static_cast<z_off_t>(stride * static_cast<std::size_t>(s.rows)));
  }
  PutU32(&idat, static_cast<std::uint32_t>(adler));
  out->append("\x89PNG\r\n\x1a\n", 8);
  // PNG fixes this order: IHDR first, the palette before the image data, IEND last.
  PutChunk(out, "IHDR", ihdr);
  if (image.type == PngImage::kIndexed)
    PutChunk(out, "PLTE", std::string(reinterpret_cast<const char*>(image.palette), static_cast<std::size_t>(image.entries) * 3));
  PutChunk(out, "IDAT", idat);
  PutChunk(out, "IEND", "");
  return true;
}
}  // namespace

bool EncodePng(const PngImage& image, const PngCompression& compression, std::string* out, std::string* why) {
  const std::size_t start = out->size();
  // Strips need one fixed filter, a picture with at least one pixel and, if indexed, a valid
  // palette size. Anything else goes on to libpng, which makes its own checks.
  if (compression.strips && compression.filter >= 0 && compression.filter <= 4 && image.width > 0 &&
      image.height > 0 && (image.type != PngImage::kIndexed || (image.entries >= 1 && image.entries <= 256))) {
    try {
      if (EncodeInStrips(image, compression, out)) return true;
    } catch (const std::bad_alloc&) {
    }
    out->resize(start);
    *why = "out of memory (png)";
    return false;
  }
  Sink sink{out};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, Error, Quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    *why = "out of memory (png)";
    return false;
  }
  // Errors from the libpng calls below come back here. Create nothing with a destructor between
  // this and the final png_destroy_write_struct: the jump would skip it. `start`, `png` and `info`
  // are set before the setjmp and left alone until cleanup, so they still hold their values.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out->resize(start);
    *why = sink.no_memory ? "out of memory (png)"
                          : "cannot encode a " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                                " PNG";
    return false;
  }
  png_set_write_fn(png, &sink, Append, Flush);
  const int type = image.type == PngImage::kIndexed ? PNG_COLOR_TYPE_PALETTE
                   : image.type == PngImage::kRgb   ? PNG_COLOR_TYPE_RGB
                                                    : PNG_COLOR_TYPE_RGBA;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8, type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.type == PngImage::kIndexed) {
    png_color pal[256];
    // Bounded by the array as well as by `entries`, which has not been checked on this route.
    for (int i = 0; i < image.entries && i < 256; ++i)
      pal[i] = {image.palette[3 * i], image.palette[3 * i + 1], image.palette[3 * i + 2]};
    png_set_PLTE(png, info, pal, image.entries);
    if (image.alpha && image.alpha_entries > 0)
      png_set_tRNS(png, info, image.alpha, image.alpha_entries, nullptr);
  }
  // Left uncalled for kAllFilters, so that libpng's own choice stays in force.
  if (compression.filter != PngCompression::kAllFilters)
    png_set_filter(png, PNG_FILTER_TYPE_BASE, Filters(compression.filter));
  if (compression.level >= 0) png_set_compression_level(png, compression.level);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(image.width) *
                             (image.type == PngImage::kIndexed ? 1u : image.type == PngImage::kRgb ? 3u : 4u);
  for (int row = 0; row < image.height; ++row)
    png_write_row(png, const_cast<png_bytep>(image.pixels + stride * static_cast<std::size_t>(row)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace core
