/*
 * Lays out a complete font file in memory: the header and directory go first, from sizes and sums
 * taken off the tables, then the padded table data, and last the head table's checksum field is
 * patched over the finished bytes.
 */
#include "core/sfnt.h"

#include <algorithm>

namespace core::sfnt {

std::uint32_t Checksum(const std::string& data) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < data.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k)
      word = word << 8 | (i + k < data.size() ? static_cast<unsigned char>(data[i + k]) : 0u);
    sum += word;
  }
  return sum;
}

std::string Assemble(std::vector<Table> tables) {
  std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });
  const unsigned n = static_cast<unsigned>(tables.size());
  unsigned power = 1, log2 = 0;
  while (power * 2 <= n) power *= 2, ++log2;
  Writer w;
  w.U32(0x00010000);
  w.U16(n);
  // For 10 tables power is 8 and log2 is 3, so the three fields are 128, 3 and 32.
  w.U16(power * 16);
  w.U16(log2);
  w.U16(n * 16 - power * 16);
  std::uint32_t offset = static_cast<std::uint32_t>(12 + 16 * n);
  for (const Table& t : tables) {
    w.Tag(t.tag);
    w.U32(Checksum(t.data));
    w.U32(offset);
    w.U32(static_cast<std::uint32_t>(t.data.size()));
    // This has to round up as Pad4 does below, or later offsets would miss their tables: 5 bytes
    // advance it by 8.
    offset += static_cast<std::uint32_t>((t.data.size() + 3) / 4 * 4);
  }
  std::size_t head_at = std::string::npos;
  for (const Table& t : tables) {
    if (t.tag == Tag("head")) head_at = w.size();
    w.bytes += t.data;
    w.Pad4();
  }
  if (head_at != std::string::npos && head_at + 12 <= w.size()) {
    // Unsigned wraparound keeps the difference right when the sum is the larger number.
    const std::uint32_t adjust = 0xB1B0AFBAu - Checksum(w.bytes);
    for (int k = 0; k < 4; ++k) w.bytes[head_at + 8 + static_cast<std::size_t>(k)] = static_cast<char>(adjust >> (24 - 8 * k));
  }
  return w.bytes;
}

}  // namespace core::sfnt
