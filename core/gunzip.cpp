/*
 * Inflates gzip data through a fixed 32 KiB buffer, checking each piece against the limit before
 * appending it to *out. Breaks from the loop and a caught bad_alloc both reach the same cleanup,
 * which releases zlib's state and drops partial output.
 */
#include "core/gunzip.h"

#include <zlib.h>

#include <new>

namespace core {

bool IsGzip(const unsigned char* data, std::size_t size) { return size >= 2 && data[0] == 0x1f && data[1] == 0x8b; }

GunzipResult Gunzip(const unsigned char* data, std::size_t size, std::size_t most, std::string* out,
                    std::string* why) {
  out->clear();
  z_stream z{};
  // 16 + 15: a gzip wrapper, the largest window.
  if (inflateInit2(&z, 16 + 15) != Z_OK) return GunzipResult::kNoMemory;
  GunzipResult result = GunzipResult::kOk;
  std::size_t at = 0;
  unsigned char chunk[1 << 15];
  try {
    for (;;) {
      const std::size_t left = size - at;
      z.next_in = const_cast<unsigned char*>(data + at);
      // avail_in is a uInt, so a bigger input is handed over at most 1 GiB at a time.
      z.avail_in = static_cast<uInt>(left > (1u << 30) ? (1u << 30) : left);
      const uInt given = z.avail_in;
      z.next_out = chunk;
      z.avail_out = sizeof chunk;
      const int r = inflate(&z, Z_NO_FLUSH);
      const std::size_t used = given - z.avail_in, made = sizeof chunk - z.avail_out;
      at += used;
      // *out never holds more than `most` bytes, so the subtraction cannot wrap: with a limit of
      // 40000 and 32768 held, a piece of 7233 bytes is refused.
      if (made > most - out->size()) {
        result = GunzipResult::kTooLarge;
        *why = "it unpacks to more than " + std::to_string(most) + " bytes";
        break;
      }
      out->append(reinterpret_cast<const char*>(chunk), made);
      if (r == Z_STREAM_END) {
        // Another member may follow, or padding of zeros.
        while (at < size && data[at] == 0) ++at;
        if (at == size) break;
        // Whatever follows has to be another member; the reset makes zlib expect a fresh gzip
        // header.
        if (inflateReset(&z) != Z_OK) result = GunzipResult::kBad, *why = "broken compressed data";
        if (result != GunzipResult::kOk) break;
        continue;
      }
      if (r == Z_MEM_ERROR) {
        result = GunzipResult::kNoMemory;
        break;
      }
      if (r != Z_OK && r != Z_BUF_ERROR) {
        result = GunzipResult::kBad;
        *why = z.msg ? z.msg : "broken compressed data";
        break;
      }
      // Z_BUF_ERROR alone is no failure; a round that neither reads nor writes means the input ran
      // out before the stream's end.
      if (used == 0 && made == 0) {
        result = GunzipResult::kBad;
        *why = "the compressed data is cut short";
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    result = GunzipResult::kNoMemory;
  }
  inflateEnd(&z);
  if (result != GunzipResult::kOk) out->clear();
  return result;
}

}  // namespace core
