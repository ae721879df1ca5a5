// Unpacking a gzipped file in memory, with a limit on what it unpacks to, so
// that a small file claiming to unpack to gigabytes costs no more than the
// limit.
#pragma once

#include <cstddef>
#include <string>

namespace core {

// Whether the bytes start as a gzip stream does.
bool IsGzip(const unsigned char* data, std::size_t size);

enum class GunzipResult {
  kOk,
  kBad,       // not a whole gzip stream; *why says why
  kTooLarge,  // unpacks to more than `most` bytes
  kNoMemory,
};

// Unpacks the gzip stream (one member, or several one after another) into
// *out, stopping as soon as it passes `most` bytes. On failure *out is empty.
GunzipResult Gunzip(const unsigned char* data, std::size_t size, std::size_t most, std::string* out,
                    std::string* why);

}  // namespace core
