/*
 * Turns the bytes of a PCF file into a BitmapFont, refusing a damaged file with a reason in *why.
 * ReadPcf first fills a small directory of tables, then opens them one at a time through a Reader,
 * whose reads go through Bytes and mark the shared `bad` flag when they run out. Properties come
 * first, since the character set that later maps codes to Unicode is built from them. Metrics come
 * before bitmaps, encodings and glyph names because their count fixes the number of glyphs the
 * others are checked against.
 */
#include "core/pcf_font.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/x11_font_properties.h"

namespace core {

namespace {

// Table types.
constexpr std::uint32_t kProperties = 1, kAccelerators = 2, kMetrics = 4, kBitmaps = 8, kEncodings = 32,
                        kGlyphNames = 128, kBdfAccelerators = 256;
// Format bits: the glyph rows' padding, byte and bit order, the scan unit,
// compressed metrics.
constexpr std::uint32_t kPadMask = 3, kMsbByte = 1 << 2, kMsbBit = 1 << 3, kCompressed = 0x100;

// A bounds-checked view of the file: every read past the end sets `bad`.
struct Bytes {
  const unsigned char* data;
  std::size_t size;
  // Nothing clears this flag, so several fields can be read in a row and tested once.
  bool bad = false;
  // Compares n with `size - at` instead of adding, so a huge offset cannot wrap. The bytes 12 34
  // (hex) give 0x1234 with `msb` and 0x3412 without; a failed read gives 0.
  std::uint32_t At(std::size_t at, int n, bool msb) {
    if (at > size || static_cast<std::size_t>(n) > size - at) {
      bad = true;
      return 0;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint32_t{data[at + static_cast<std::size_t>(i)]} << (8 * (msb ? n - 1 - i : i));
    return v;
  }
};

// One entry of the table of contents, with its size cut to what the file holds; `present` stays
// false for a table the file does not list.
struct Table {
  std::uint32_t format = 0, size = 0, offset = 0;
  bool present = false;
};

// A table's reading position: its format word (always least significant
// byte first), then fields in the byte order it names.
struct Reader {
  Bytes* b;
  std::size_t at, end;
  std::uint32_t format;
  bool msb() const { return format & kMsbByte; }
  std::uint32_t U(int n) {
    // A read past the table but still inside the file returns its bytes all the same, so the value
    // means nothing until `bad` has been tested.
    if (at + static_cast<std::size_t>(n) > end) b->bad = true;
    const std::uint32_t v = b->At(at, n, msb());
    at += static_cast<std::size_t>(n);
    return v;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U(4)); }
  // The table's bytes not yet read (none once past its end).
  std::size_t Left() const { return at <= end ? end - at : 0; }
  int I16() { return static_cast<std::int16_t>(U(2)); }
};

// Extents measured from the glyph's origin: the bitmap is right - left wide and ascent + descent
// high, while `width` is the advance.
struct Metric {
  int left, right, width, ascent, descent;
};

}  // namespace

// The octal escape stops at the f, so the signature is four bytes: 1, 'f', 'c', 'p'.
bool IsPcf(const unsigned char* data, std::size_t size) { return size >= 4 && std::memcmp(data, "\1fcp", 4) == 0; }

// Everything is built in a local font and moved to *font at the end, so a refused file leaves
// *font as it was.
bool ReadPcf(const unsigned char* data, std::size_t size, BitmapFont* font, std::string* why) {
  if (!IsPcf(data, size)) return *why = "no PCF signature", false;
  Bytes b{data, size};
  const std::uint32_t count = b.At(4, 4, false);
  if (b.bad || count > 64 || 8 + std::size_t{count} * 16 > size) return *why = "its table of contents is cut short", false;
  Table tables[9];
  // Gives the position of a type's single bit, so 1 goes to slot 0, 8 to slot 3 and 256 to slot 8,
  // the last of the nine.
  auto slot = [](std::uint32_t type) {
    int i = 0;
    while (type > 1 && i < 9) type >>= 1, ++i;
    return i;
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t e = 8 + std::size_t{i} * 16;
    const std::uint32_t type = b.At(e, 4, false);
    // Skips types that are not exactly one known-range bit, which keeps slot() within the array.
    // When a type is listed twice, the later entry wins.
    if (type == 0 || (type & (type - 1)) != 0 || type > kBdfAccelerators) continue;
    Table& t = tables[slot(type)];
    t.format = b.At(e + 4, 4, false);
    t.size = b.At(e + 8, 4, false);
    t.offset = b.At(e + 12, 4, false);
    // bdftopcf may give a table more bytes than the file has left; what is
    // read of it is checked against the file's end.
    if (t.offset >= size) return *why = "a table lies past the end of the file", false;
    if (t.size > size - t.offset) t.size = static_cast<std::uint32_t>(size - t.offset);
    t.present = true;
  }
  // Leaves the reader just past the table's format word. False means the table is not listed; a
  // format word cut off by the file's end shows up in `b.bad` instead.
  auto open = [&](std::uint32_t type, Reader* r) {
    const Table& t = tables[slot(type)];
    if (!t.present) return false;
    r->b = &b;
    r->at = t.offset;
    r->end = std::size_t{t.offset} + t.size;
    r->format = b.At(r->at, 4, false);
    r->at += 4;
    return true;
  };

  BitmapFont f;
  f.format = "PCF";
  X11Properties props;
  Reader r;
  if (open(kProperties, &r)) {
    const std::int32_t n = r.I32();
    // A property takes 9 bytes (4 + 1 + 4), so this bounds the list before it grows.
    if (n < 0 || static_cast<std::size_t>(n) > r.Left() / 9) return *why = "the properties are cut short", false;
    struct Prop {
      std::uint32_t name;
      bool is_string;
      std::int32_t value;
    };
    std::vector<Prop> list;
    for (std::int32_t i = 0; i < n; ++i) {
      Prop p;
      p.name = r.U(4);
      p.is_string = r.U(1) != 0;
      p.value = r.I32();
      list.push_back(p);
    }
    // The entries are padded to a multiple of 4 bytes, and 9n leaves the same remainder as n: 3
    // properties take 27 bytes, so 1 is skipped.
    if (n & 3) r.at += static_cast<std::size_t>(4 - (n & 3));
    const std::uint32_t strings = r.U(4);
    if (b.bad || r.at > r.end || strings > r.Left()) return *why = "the properties' strings are cut short", false;
    const char* s = reinterpret_cast<const char*>(data + r.at);
    // Finds a string by its offset in the block; its closing NUL must lie inside the block too.
    auto str = [&](std::uint32_t off, std::string* out) {
      if (off >= strings) return false;
      const void* nul = std::memchr(s + off, 0, strings - off);
      if (!nul) return false;
      out->assign(s + off, static_cast<const char*>(nul));
      return true;
    };
    for (const Prop& p : list) {
      std::string name, value;
      if (!str(p.name, &name)) return *why = "a property's name lies outside its strings", false;
      if (p.is_string) {
        if (!str(static_cast<std::uint32_t>(p.value), &value)) return *why = "a property's value lies outside its strings", false;
        props.strings[name] = value;
      } else {
        props.numbers[name] = p.value;
      }
    }
  }
  std::string font_name;
  if (const std::string* n = props.String("FONT")) font_name = *n;
  ApplyProperties(props, font_name, &f);
  if (!props.Number("FONT_ASCENT") || !props.Number("FONT_DESCENT")) {
    // The accelerators only fill in an ascent or descent the properties lack, and the BDF ones are
    // preferred when both tables exist. Values out of range are ignored, not refused.
    if (open(kBdfAccelerators, &r) || open(kAccelerators, &r)) {
      r.at += 8;
      const std::int32_t a = r.I32(), d = r.I32();
      if (b.bad) return *why = "the accelerators are cut short", false;
      if (a >= -kMaxFontGlyphSide && a <= kMaxFontGlyphSide && d >= -kMaxFontGlyphSide && d <= kMaxFontGlyphSide) {
        if (!props.Number("FONT_ASCENT")) f.ascent = a;
        if (!props.Number("FONT_DESCENT")) f.descent = d;
      }
    }
  }

  // The metrics, one per glyph.
  if (!open(kMetrics, &r)) return *why = "no metrics table", false;
  std::vector<Metric> metrics;
  {
    const bool compressed = r.format & kCompressed;
    // Compressed metrics have a 16-bit count and five one-byte fields per glyph, stored with 0x80
    // added, so 0x85 means 5. The others have a 32-bit count and 12 bytes per glyph.
    const std::size_t n = compressed ? static_cast<std::uint16_t>(r.U(2)) : r.U(4);
    if (b.bad || n > kMaxFontGlyphs || n > r.Left() / (compressed ? 5 : 12))
      return *why = "the metrics are cut short", false;
    metrics.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      Metric m;
      if (compressed) {
        m.left = static_cast<int>(r.U(1)) - 0x80, m.right = static_cast<int>(r.U(1)) - 0x80;
        m.width = static_cast<int>(r.U(1)) - 0x80, m.ascent = static_cast<int>(r.U(1)) - 0x80;
        m.descent = static_cast<int>(r.U(1)) - 0x80;
      } else {
        m.left = r.I16(), m.right = r.I16(), m.width = r.I16(), m.ascent = r.I16(), m.descent = r.I16();
        // Steps over the last two bytes of the 12-byte entry, which are not used.
        r.U(2);
      }
      metrics.push_back(m);
    }
  }

  // The bitmaps.
  if (!open(kBitmaps, &r)) return *why = "no bitmaps table", false;
  const std::uint32_t bformat = r.format;
  const std::uint32_t nbitmaps = r.U(4);
  if (b.bad || nbitmaps != metrics.size()) return *why = "the bitmaps do not match the metrics", false;
  if (nbitmaps > r.Left() / 4) return *why = "the bitmaps' offsets are cut short", false;
  std::vector<std::uint32_t> offsets(nbitmaps);
  for (std::uint32_t& o : offsets) o = r.U(4);
  // The file gives the total bitmap size for each of the four row paddings; the format's low two
  // bits pick the one that applies to the stored data.
  std::uint32_t sizes[4];
  for (std::uint32_t& s : sizes) s = r.U(4);
  const std::uint32_t data_size = sizes[bformat & kPadMask];
  if (b.bad || r.at > r.end || data_size > r.Left()) return *why = "the bitmaps are cut short", false;
  const unsigned char* bits = data + r.at;
  // Both are powers of two from 1 to 8 bytes, taken from separate two-bit fields of the format.
  const std::size_t pad = std::size_t{1} << (bformat & kPadMask);
  const std::size_t unit = std::size_t{1} << ((bformat >> 4) & 3);
  const bool msb_bit = bformat & kMsbBit, msb_byte = bformat & kMsbByte;
  PixelBudget budget;
  f.glyphs.resize(metrics.size());
  for (std::size_t i = 0; i < metrics.size(); ++i) {
    const Metric& m = metrics[i];
    FontGlyph& g = f.glyphs[i];
    const long w = long{m.right} - m.left, h = long{m.ascent} + m.descent;
    if (w < 0 || h < 0 || !budget.Take(w, h)) return *why = "glyph " + std::to_string(i) + " has a bitmap beyond the limits", false;
    if (m.width < -kMaxFontGlyphSide || m.width > kMaxFontGlyphSide) return *why = "glyph " + std::to_string(i) + " has an advance beyond the limits", false;
    g.left = m.left, g.top = m.ascent, g.advance = m.width;
    // A glyph without area, such as a space, keeps its offsets and advance but gets no pixels.
    if (w == 0 || h == 0) continue;
    g.width = static_cast<int>(w), g.height = static_cast<int>(h);
    // Each row padded to `pad` bytes, in scan units of `unit` bytes; when
    // the byte order is not the bit order, the bytes of each unit are
    // stored the other way round.
    const std::size_t row = ((static_cast<std::size_t>(w) + 7) / 8 + pad - 1) / pad * pad;
    // The offset is tested first, so the subtraction after it cannot wrap.
    if (offsets[i] > data_size || row * static_cast<std::size_t>(h) > data_size - offsets[i])
      return *why = "glyph " + std::to_string(i) + " has its bitmap past the end of the bitmaps", false;
    const unsigned char* p = bits + offsets[i];
    const bool swap = msb_byte != msb_bit && unit > 1;
    g.pixels.assign(static_cast<std::size_t>(w * h), 0);
    for (long y = 0; y < h; ++y)
      for (long x = 0; x < w; ++x) {
        std::size_t byte = static_cast<std::size_t>(x / 8);
        // Mirrors the byte within its unit: with units of 4, byte 1 becomes 2 and byte 5 becomes
        // 6.
        if (swap) byte = byte / unit * unit + (unit - 1 - byte % unit);
        // A unit wider than the row can mirror a byte out of it: in a row of 1 byte with units of
        // 4, byte 0 becomes 3. The clamp keeps the read inside the row.
        if (byte >= row) byte = row - 1;
        const unsigned v = p[static_cast<std::size_t>(y) * row + byte];
        const int bit = static_cast<int>(x % 8);
        // The leftmost pixel is the top bit of its byte (0x80) or the lowest (0x01), as the format
        // says.
        if (msb_bit ? v & (0x80u >> bit) : v & (1u << bit)) g.pixels[static_cast<std::size_t>(y * w + x)] = 1;
      }
  }

  // The codes: rows byte1 min..max, columns byte2 min..max, a glyph index
  // each (0xFFFF none).
  if (!open(kEncodings, &r)) return *why = "no encodings table", false;
  // The fields are read as signed, so a range of 0x8000 or more turns negative and is refused
  // below.
  const int min2 = r.I16(), max2 = r.I16(), min1 = r.I16(), max1 = r.I16();
  r.U(2);
  if (b.bad || min2 < 0 || max2 > 255 || min2 > max2 || min1 < 0 || max1 > 255 || min1 > max1)
    return *why = "the encodings' ranges are beyond 0 to 255", false;
  const std::size_t cols = static_cast<std::size_t>(max2 - min2 + 1), rows = static_cast<std::size_t>(max1 - min1 + 1);
  if (cols * rows > r.Left() / 2) return *why = "the encodings are cut short", false;
  const CharsetMap charset(props);
  // The first code that reaches each glyph, or -1. It is set even when the code has no Unicode
  // value, so such a glyph is kept, with no character from that code.
  std::vector<long> code_of(f.glyphs.size(), -1);
  for (std::size_t row1 = 0; row1 < rows; ++row1)
    for (std::size_t col = 0; col < cols; ++col) {
      const std::uint32_t index = r.U(2);
      if (index == 0xFFFF) continue;
      if (index >= f.glyphs.size()) return *why = "an encoding names a glyph the font does not have", false;
      // Row 0x01 and column 0x41 make code 0x141; in row 0 the code is the column alone.
      const long code = static_cast<long>((static_cast<std::size_t>(min1) + row1) << 8 | (static_cast<std::size_t>(min2) + col));
      char32_t cp;
      if (charset.ToUnicode(code, &cp)) f.glyphs[index].chars.push_back(cp);
      if (code_of[index] < 0) code_of[index] = code;
    }

  // Names are optional: a missing or faulty table leaves glyphs unnamed instead of refusing the
  // font.
  if (open(kGlyphNames, &r)) {
    const std::uint32_t n = r.U(4);
    if (!b.bad && n == f.glyphs.size() && n <= r.Left() / 4) {
      std::vector<std::uint32_t> name_at(n);
      for (std::uint32_t& o : name_at) o = r.U(4);
      const std::uint32_t strings = r.U(4);
      if (!b.bad && r.at <= r.end && strings <= r.Left()) {
        const char* s = reinterpret_cast<const char*>(data + r.at);
        for (std::uint32_t i = 0; i < n; ++i) {
          if (name_at[i] >= strings) continue;
          const void* nul = std::memchr(s + name_at[i], 0, strings - name_at[i]);
          if (nul) f.glyphs[i].name.assign(s + name_at[i], static_cast<const char*>(nul));
        }
      }
    }
  }
  // Glyphs no code reaches are no characters of the font: dropped.
  std::vector<FontGlyph> reached;
  // This has to follow the names, which are matched to glyphs by their position in the file;
  // dropping glyphs shifts those positions.
  reached.reserve(f.glyphs.size());
  for (std::size_t i = 0; i < f.glyphs.size(); ++i)
    if (code_of[i] >= 0) reached.push_back(std::move(f.glyphs[i]));
  f.glyphs = std::move(reached);
  *font = std::move(f);
  return true;
}

}  // namespace core
