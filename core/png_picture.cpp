// PNG pictures through libpng, as colour indices and a palette.
#include "core/png_picture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include <zlib.h>

namespace core {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// What libpng itself accepts, whatever the caller takes: the sides a bitmap
// can hold, a few ancillary chunks (text, suggested palettes) and no chunk
// larger than a megabyte.
constexpr png_uint_32 kMaxSide = 65535;
constexpr png_uint_32 kMaxAncillaryChunks = 64;
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{1} << 20;
// Deflate gives at most 1032 bytes for each byte it reads (a 258-byte match
// in two bits), so a file of n bytes holds at most 1032 n bytes of rows.
constexpr std::uint64_t kMaxInflation = 1032;

constexpr int kColours = 256;
constexpr unsigned long kMaxInk = 255;

// Once the last row is read, libpng goes on inflating the compressed
// stream to its end, for nothing: a stream that goes on for gigabytes after
// the rows would take minutes. It is let read this many bytes more of the
// file (the stream's check value and the next chunk's header, in any sound
// file), then stopped.
constexpr std::size_t kMostAfterRows = 1024;

// How the rows' reading ended: the error handler's jump, or the stop after
// the rows.
constexpr int kErrorJump = 1, kStopJump = 2;

// Everything libpng's callbacks reach. Plain data only: the error handler
// leaves with longjmp, which must not skip a destructor.
struct Run {
  const unsigned char* data;
  std::size_t size, at;
  std::jmp_buf jump;
  bool no_memory;
  char message[96];
  png_structp png;
  png_infop info;
  // The rows libpng hands to the transformations, of all of them; from the
  // last on, the bytes it reads in the same call.
  std::uint64_t rows_read, rows_total;
  bool reading_rows;
  std::size_t read_after_rows;
};

void ReadBytes(png_structp png, png_bytep out, std::size_t n) {
  Run* run = static_cast<Run*>(png_get_io_ptr(png));
  if (run->reading_rows && run->rows_read == run->rows_total) {
    run->read_after_rows += n;
    if (run->read_after_rows > kMostAfterRows) std::longjmp(run->jump, kStopJump);
  }
  if (n > run->size - run->at) png_error(png, "data end early");
  std::memcpy(out, run->data + run->at, n);
  run->at += n;
}

// Counts the rows as they are read: called once for each row of each pass,
// after its pixels are inflated.
void CountRow(png_structp png, png_row_infop, png_bytep) { ++static_cast<Run*>(png_get_io_ptr(png))->rows_read; }

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  Run* run = static_cast<Run*>(png_get_error_ptr(png));
  std::snprintf(run->message, sizeof run->message, "%s", message);
  std::longjmp(run->jump, kErrorJump);
}

void OnWarning(png_structp, png_const_charp) {}

png_voidp Allocate(png_structp png, png_alloc_size_t n) {
  void* p = std::malloc(n);
  if (!p) static_cast<Run*>(png_get_mem_ptr(png))->no_memory = true;
  return p;
}

void Release(png_structp, png_voidp p) { std::free(p); }

// What the header says, and how the rows come out of libpng.
struct Header {
  png_uint_32 width, height;
  int depth, colour_type;
  bool indexed;
  std::size_t row_bytes;  // after the transformations: 1 byte a pixel indexed, else RGBA
  int palette_entries;
  png_color palette[kColours];
  int alpha_entries;
  png_byte alpha[kColours];
};

// The functions that call libpng hold only plain data, and so does every
// frame between them and the error handler: libpng's own (C) and the
// callbacks above. Each sets its own return point before calling libpng.

bool Start(Run* run, Header* h) {
  run->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, run, OnError, OnWarning, run, Allocate, Release);
  if (!run->png) {
    run->no_memory = true;
    return false;
  }
  run->info = png_create_info_struct(run->png);
  if (!run->info) {
    run->no_memory = true;
    return false;
  }
  if (setjmp(run->jump)) return false;
  png_set_read_fn(run->png, run, ReadBytes);
  // Only the chunks the picture needs are read: text, colour profiles and
  // the rest are skipped unread, whatever length they claim (libpng takes
  // a chunk over its malloc limit as a warning only).
  static const png_byte kTransparency[] = {'t', 'R', 'N', 'S', '\0'};
  png_set_keep_unknown_chunks(run->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(run->png, PNG_HANDLE_CHUNK_AS_DEFAULT, kTransparency, 1);
  png_set_user_limits(run->png, kMaxSide, kMaxSide);
  png_set_chunk_cache_max(run->png, kMaxAncillaryChunks);
  png_set_chunk_malloc_max(run->png, kMaxChunkBytes);
  png_read_info(run->png, run->info);
  int interlace = 0;
  png_get_IHDR(run->png, run->info, &h->width, &h->height, &h->depth, &h->colour_type, &interlace, nullptr, nullptr);
  h->indexed = h->colour_type == PNG_COLOR_TYPE_PALETTE;
  h->palette_entries = h->alpha_entries = 0;
  if (h->indexed) {
    png_colorp plte = nullptr;
    int n = 0;
    if (png_get_PLTE(run->png, run->info, &plte, &n) & PNG_INFO_PLTE) {
      h->palette_entries = n < kColours ? n : kColours;
      std::memcpy(h->palette, plte, sizeof(png_color) * static_cast<std::size_t>(h->palette_entries));
    }
    png_bytep trns = nullptr;
    n = 0;
    if (png_get_tRNS(run->png, run->info, &trns, &n, nullptr) & PNG_INFO_tRNS) {
      h->alpha_entries = n < kColours ? n : kColours;
      std::memcpy(h->alpha, trns, static_cast<std::size_t>(h->alpha_entries));
    }
    png_set_packing(run->png);
  } else {
    // Low grey depths to 8 bits and a tRNS colour key to alpha, both
    // before 16-bit levels lose their low byte; then grey to RGB and an
    // opaque alpha where there is none.
    png_set_expand(run->png);
    png_set_strip_16(run->png);
    png_set_gray_to_rgb(run->png);
    png_set_add_alpha(run->png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(run->png);
  png_set_read_user_transform_fn(run->png, CountRow);
  png_read_update_info(run->png, run->info);
  h->row_bytes = png_get_rowbytes(run->png, run->info);
  // Rows of passes without a column are not read.
  run->rows_total = 0;
  if (interlace == PNG_INTERLACE_NONE)
    run->rows_total = h->height;
  else
    for (int pass = 0; pass < 7; ++pass)
      if (PNG_PASS_COLS(h->width, pass) > 0) run->rows_total += PNG_PASS_ROWS(h->height, pass);
  return true;
}

// How reading the rows and the rest of the file went.
enum class Finished { kWhole, kStoppedAfterRows, kFailed };

Finished Finish(Run* run, png_bytepp rows) {
  const int jumped = setjmp(run->jump);
  if (jumped) return jumped == kStopJump ? Finished::kStoppedAfterRows : Finished::kFailed;
  run->reading_rows = true;
  png_read_image(run->png, rows);
  run->reading_rows = false;
  // The rest of the file must be whole too: a file cut short after its
  // pixels is as broken as one cut short inside them.
  png_read_end(run->png, nullptr);
  return Finished::kWhole;
}

// Reads the next row into `row`, as Finish reads them all; the stop after
// the rows can only come while the last one is read, once it is whole.
Finished ReadRow(Run* run, png_bytep row) {
  const int jumped = setjmp(run->jump);
  if (jumped) return jumped == kStopJump ? Finished::kStoppedAfterRows : Finished::kFailed;
  run->reading_rows = true;
  png_read_row(run->png, row, nullptr);
  run->reading_rows = false;
  return Finished::kWhole;
}

// The rest of the file after rows read one at a time.
Finished ReadEnd(Run* run) {
  const int jumped = setjmp(run->jump);
  if (jumped) return jumped == kStopJump ? Finished::kStoppedAfterRows : Finished::kFailed;
  png_read_end(run->png, nullptr);
  return Finished::kWhole;
}

std::uint32_t Be32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// What png_read_end would have found wrong in a file whose reading stopped
// after the rows, without inflating anything: each chunk whole up to IEND,
// and the CRC of every critical chunk right. Null when sound.
const char* RestUnsound(const unsigned char* data, std::size_t size, char* message, std::size_t room) {
  for (std::size_t at = 8;;) {
    if (size - at < 12) return "data end early";
    const std::uint32_t n = Be32(data + at);
    if (n > 0x7FFFFFFFu || n > size - at - 12) return "data end early";
    const unsigned char* type = data + at + 4;
    const bool critical = (type[0] & 0x20) == 0;
    if (critical && crc32(crc32(0, nullptr, 0), type, 4 + n) != Be32(type + 4 + n)) {
      std::snprintf(message, room, "%.4s: CRC error", reinterpret_cast<const char*>(type));
      return message;
    }
    if (std::memcmp(type, "IEND", 4) == 0) return nullptr;
    at += 12 + std::size_t{n};
  }
}

void Stop(Run* run) {
  if (run->png) png_destroy_read_struct(&run->png, run->info ? &run->info : nullptr, nullptr);
}

PictureRefusal Refuse(PictureRefusal::Why why, const char* reason = "") {
  PictureRefusal r;
  r.why = why;
  r.kind = PictureKind::kPng;
  const std::size_t n = std::min(std::strlen(reason), sizeof r.reason - 1);
  std::memcpy(r.reason, reason, n);
  r.reason[n] = 0;
  return r;
}

// Colours seen so far, by 24-bit RGB, in an open-addressed table twice as
// large as the 255 it ever holds.
class ColourTable {
 public:
  ColourTable() { std::memset(slots_, 0xFF, sizeof slots_); }
  // The index of a colour, or -1 when it is new.
  int Find(std::uint32_t rgb) const {
    for (unsigned i = Hash(rgb);; i = (i + 1) % kSlots) {
      if (slots_[i].rgb == kEmpty) return -1;
      if (slots_[i].rgb == rgb) return slots_[i].index;
    }
  }
  void Add(std::uint32_t rgb, int index) {
    unsigned i = Hash(rgb);
    while (slots_[i].rgb != kEmpty) i = (i + 1) % kSlots;
    slots_[i] = {rgb, index};
  }

 private:
  static constexpr unsigned kSlots = 512;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  static unsigned Hash(std::uint32_t rgb) { return (rgb * 2654435761u) >> 23; }
  struct Slot {
    std::uint32_t rgb;
    int index;
  } slots_[kSlots];
};

std::uint32_t Rgb(const unsigned char* px) { return std::uint32_t{px[0]} << 16 | std::uint32_t{px[1]} << 8 | px[2]; }

// Numbers the colours of RGBA pixels, row after row: the background is the
// fully transparent pixels when the picture has any, else the first pixel's
// colour. Past 255 colours besides the background it only counts them, for
// the refusal, one bit per colour.
class Numbering {
 public:
  Numbering(bool transparent, const unsigned char* first, unsigned char* palette8)
      : transparent_(transparent), background_(Rgb(first)), palette8_(palette8) {
    std::memset(palette8, 0, 3 * kColours);
    if (!transparent) std::memcpy(palette8, first, 3);
  }
  // Numbers `count` pixels into `out`; false once there are too many.
  bool Number(const unsigned char* rgba, std::size_t count, unsigned char* out) {
    if (!seen_.empty()) {
      Count(rgba, count);
      return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned char* px = &rgba[i * 4];
      int index;
      const std::uint32_t rgb = Rgb(px);
      if (transparent_ ? px[3] == 0 : rgb == background_) {
        index = 0;
      } else if (last_index_ >= 0 && rgb == last_) {
        index = last_index_;
      } else {
        index = table_.Find(rgb);
        if (index < 0) {
          if (static_cast<unsigned long>(next_) > kMaxInk) {
            // Every colour so far is one of the table's, each numbered.
            seen_.assign(std::size_t{1} << 18, 0);
            for (int k = 1; k < next_; ++k) Mark(Rgb(palette8_ + 3 * k));
            Count(px, count - i);
            return false;
          }
          index = next_++;
          table_.Add(rgb, index);
          std::memcpy(palette8_ + 3 * index, px, 3);
        }
        last_ = rgb;
        last_index_ = index;
      }
      out[i] = static_cast<unsigned char>(index);
    }
    return true;
  }
  // The colours besides the background, when there were too many.
  unsigned long colours() const { return counted_; }

 private:
  void Mark(std::uint32_t c) {
    std::uint64_t& word = seen_[c >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (c & 63);
    if (!(word & bit)) ++counted_, word |= bit;
  }
  void Count(const unsigned char* rgba, std::size_t count) {
    for (std::size_t j = 0; j < count; ++j) {
      const unsigned char* q = &rgba[j * 4];
      const std::uint32_t c = Rgb(q);
      if (!(transparent_ ? q[3] == 0 : c == background_)) Mark(c);
    }
  }
  bool transparent_;
  std::uint32_t background_;
  unsigned char* palette8_;
  ColourTable table_;
  int next_ = 1;
  std::uint32_t last_ = 0;
  int last_index_ = -1;
  std::vector<std::uint64_t> seen_;
  unsigned long counted_ = 0;
};

// Whether a picture of this size and kind needs more stored bytes than a
// file of `size` bytes can inflate to.
bool LargerThanData(std::uint64_t width, std::uint64_t height, int depth, int colour_type, std::size_t size) {
  unsigned samples = 1;
  if (colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) samples = 2;
  if (colour_type == PNG_COLOR_TYPE_RGB) samples = 3;
  if (colour_type == PNG_COLOR_TYPE_RGB_ALPHA) samples = 4;
  const std::uint64_t stored_bits = std::uint64_t{samples} * static_cast<unsigned>(depth);
  const std::uint64_t stored_rows = height * (1 + (width * stored_bits + 7) / 8);
  return stored_rows > kMaxInflation * size;
}

}  // namespace

namespace {

// Hands each row of the picture, as libpng gives it (indices, or RGBA), to
// `row` until it returns false, after *h is filled from the header; then,
// when every row was taken, checks the rest of the file. Rows of a
// non-interlaced file are read one at a time; an interlaced one is read
// whole first.
template <typename Row>
PictureRefusal EachRow(const unsigned char* data, std::size_t size, const PictureLimits& limits, Header* h, Row row) {
  Run run{};
  run.data = data;
  run.size = size;
  struct Stopper {
    Run* run;
    ~Stopper() { Stop(run); }
  } stopper{&run};
  auto failed = [&run] {
    return run.no_memory ? Refuse(PictureRefusal::kNoMemory) : Refuse(PictureRefusal::kBad, run.message);
  };
  if (!Start(&run, h)) return failed();
  // The sizes, from the header alone: what the data cannot hold, then what
  // the caller does not take.
  if (LargerThanData(h->width, h->height, h->depth, h->colour_type, size))
    return Refuse(PictureRefusal::kBad, "larger than its data");
  if (!limits.Fit(h->width, h->height)) {
    PictureRefusal r = Refuse(PictureRefusal::kTooLarge);
    r.width = h->width;
    r.height = h->height;
    return r;
  }
  if (h->row_bytes != std::size_t{h->width} * (h->indexed ? 1 : 4))
    return Refuse(PictureRefusal::kBad, "unexpected row layout");

  Finished end = Finished::kWhole;
  if (png_get_interlace_type(run.png, run.info) == PNG_INTERLACE_NONE) {
    std::vector<unsigned char> line(h->row_bytes);
    for (png_uint_32 y = 0; y < h->height; ++y) {
      end = ReadRow(&run, line.data());
      if (end == Finished::kFailed) return failed();
      if (!row(y, line.data())) return PictureRefusal{};
    }
    if (end == Finished::kWhole) end = ReadEnd(&run);
  } else {
    std::vector<unsigned char> decoded(h->row_bytes * h->height);
    std::vector<png_bytep> rows(h->height);
    for (png_uint_32 y = 0; y < h->height; ++y) rows[y] = decoded.data() + y * h->row_bytes;
    end = Finish(&run, rows.data());
    if (end != Finished::kFailed)
      for (png_uint_32 y = 0; y < h->height; ++y)
        if (!row(y, rows[y])) return PictureRefusal{};
  }
  if (end == Finished::kFailed) return failed();
  if (end == Finished::kStoppedAfterRows)
    if (const char* why = RestUnsound(data, size, run.message, sizeof run.message))
      return Refuse(PictureRefusal::kBad, why);
  return PictureRefusal{};
}

}  // namespace

PictureRefusal DecodePngRows(const unsigned char* data, std::size_t size, const PictureLimits& limits,
                             PictureRows* sink) {
  if (!IsPng(data, size)) return Refuse(PictureRefusal::kBad, "not a PNG file");
  Header h;
  unsigned char palette8[3 * kColours] = {};
  std::vector<unsigned char> out;
  auto begin = [&h, &out, sink] {
    out.resize(h.width);
    sink->Begin(PictureKind::kPng, h.width, h.height);
  };

  // What the numbering needs of the whole picture, in a first pass that
  // stops as soon as it knows: for indexed pictures without a transparent
  // entry, whether index 0 is used; for the others, whether any pixel is
  // fully transparent.
  bool any = false;
  unsigned char first[4] = {};
  if (PictureRefusal r = EachRow(data, size, limits, &h, [&h, &any, &first](png_uint_32 y, const unsigned char* row) {
        if (y == 0) std::memcpy(first, row, h.indexed ? 1 : 4);
        if (h.indexed) {
          for (int i = 0; i < h.alpha_entries; ++i)
            if (h.alpha[i] == 0) return false;
          any = std::memchr(row, 0, h.width) != nullptr;
        } else {
          for (png_uint_32 x = 0; x < h.width && !any; ++x) any = row[4 * x + 3] == 0;
        }
        return !any;
      }))
    return r;

  if (h.indexed) {
    for (int i = 0; i < h.palette_entries; ++i) {
      palette8[3 * i] = h.palette[i].red;
      palette8[3 * i + 1] = h.palette[i].green;
      palette8[3 * i + 2] = h.palette[i].blue;
    }
    int clear = -1;
    for (int i = 0; i < h.alpha_entries && clear < 0; ++i)
      if (h.alpha[i] == 0) clear = i;
    // No transparent entry and no pixel of index 0 (a sheet on a coloured
    // background, a colour key): the top-left pixel's index is the
    // background and trades places with 0.
    if (clear < 0 && !any) clear = first[0];
    unsigned char map[kColours];
    for (int i = 0; i < kColours; ++i) map[i] = static_cast<unsigned char>(i);
    if (clear > 0) {
      for (int k = 0; k < 3; ++k) std::swap(palette8[k], palette8[3 * clear + k]);
      std::swap(map[0], map[clear]);
    }
    if (PictureRefusal r = EachRow(data, size, limits, &h, [&](png_uint_32 y, const unsigned char* row) {
          if (y == 0) begin();
          for (png_uint_32 x = 0; x < h.width; ++x) out[x] = map[row[x]];
          sink->Row(y, out.data());
          return true;
        }))
      return r;
  } else {
    Numbering numbering(any, first, palette8);
    bool too_many = false;
    if (PictureRefusal r = EachRow(data, size, limits, &h, [&](png_uint_32 y, const unsigned char* row) {
          if (y == 0) begin();
          if (!numbering.Number(row, h.width, out.data())) too_many = true;
          if (!too_many) sink->Row(y, out.data());
          return true;
        }))
      return r;
    if (too_many) {
      PictureRefusal r = Refuse(PictureRefusal::kTooManyColours);
      r.colours = numbering.colours();
      return r;
    }
  }
  sink->End(palette8);
  return PictureRefusal{};
}

PictureRefusal JudgePngHeader(const unsigned char* data, std::size_t size, std::size_t file_bytes,
                              const PictureLimits& limits) {
  if (size < kPngSizeBytes || !IsPng(data, size) || std::memcmp(data + 12, "IHDR", 4) != 0) return PictureRefusal{};
  const unsigned w = Be32(data + 16), h = Be32(data + 20);
  if (w == 0 || h == 0 || w > 0xFFFF || h > 0xFFFF || limits.Fit(w, h)) return PictureRefusal{};
  // What its data cannot hold is refused as such, in the decoder's order.
  if (LargerThanData(w, h, data[24], data[25], file_bytes)) return PictureRefusal{};
  PictureRefusal r = Refuse(PictureRefusal::kTooLarge);
  r.width = w;
  r.height = h;
  return r;
}

bool IsPng(const unsigned char* data, std::size_t size) {
  return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

}  // namespace core
