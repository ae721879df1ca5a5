// OpenType (sfnt) files: big-endian fields and the assembly of tables into
// one font file with its table directory and checksums.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace core::sfnt {

// A table's or vendor's tag: exactly four characters, checked when compiled
// ("OS/2", "cvt ").
struct Tag {
  std::array<char, 4> c{};
  consteval Tag(const char (&t)[5]) : c{t[0], t[1], t[2], t[3]} {
    if (t[4] != '\0') throw "a tag is four characters";
  }
  std::string str() const { return std::string(c.data(), 4); }
  // Compared as their characters (spelled out: not every standard library
  // that builds this has std::array's <=>).
  bool operator==(const Tag&) const = default;
  bool operator<(const Tag& o) const { return c < o.c; }
};

// A table's bytes, appended field by field, most significant byte first.
struct Writer {
  std::string bytes;
  void U8(unsigned v) { bytes.push_back(static_cast<char>(v & 0xff)); }
  void U16(unsigned v) { U8(v >> 8), U8(v); }
  void I16(int v) { U16(static_cast<unsigned>(v) & 0xffff); }
  void U32(std::uint32_t v) { U16(v >> 16), U16(v & 0xffff); }
  void I64(std::int64_t v) { U32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32)), U32(static_cast<std::uint32_t>(v)); }
  void Tag(const sfnt::Tag& t) { bytes.append(t.c.data(), 4); }
  void Pad4() { while (bytes.size() % 4) U8(0); }
  std::size_t size() const { return bytes.size(); }
};

struct Table {
  sfnt::Tag tag;
  std::string data;
};

// The sum of a table's bytes as big-endian 32-bit words, zero-padded.
std::uint32_t Checksum(const std::string& data);

// A TrueType-flavoured font file (version 0x00010000) of the tables, which
// the directory lists in tag order, each at a 4-byte boundary. A "head"
// table gets its checkSumAdjustment (its bytes 8 to 11, zero on entry) set
// so that the whole file sums to 0xB1B0AFBA.
std::string Assemble(std::vector<Table> tables);

}  // namespace core::sfnt
