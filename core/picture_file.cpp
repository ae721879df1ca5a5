/*
 * Reads a picture's file through read_file_judged, handing it a callback that judges the header
 * and leaves the outcome in the caller's refusal.
 */
#include "core/picture_file.h"

namespace core {

namespace {

struct Judging {
  PictureFormat format;
  const FormatLimits& limits;
  PictureRefusal* refusal;
};

bool Fits(const unsigned char* head, std::size_t n, std::size_t file_bytes, void* context) {
  const Judging& j = *static_cast<const Judging*>(context);
  *j.refusal = JudgePictureHeader(head, n, file_bytes, j.format, j.limits);
  // A PictureRefusal converts to true when it does refuse, so the negation makes true mean the
  // picture fits.
  return !*j.refusal;
}

}  // namespace

ReadResult read_picture_file(const char* name, std::size_t most, PictureFormat format, const FormatLimits& limits,
                             std::string* bytes, PictureRefusal* refusal, std::string* why) {
  *refusal = PictureRefusal{};
  Judging judging{format, limits, refusal};
  return read_file_judged(name, most, kPictureHeaderBytes, Fits, &judging, bytes, why);
}

}  // namespace core
