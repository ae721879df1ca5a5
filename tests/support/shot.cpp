#include "tests/support/shot.h"

#include <stdexcept>

#include "LIBRARY/XLIB/xtext.h"
#include "platform/host/shot.h"
#include "tests/support/screen.h"

namespace test_support {

Shot ReadShot(const std::string& path) {
  Shot s;
  std::string error;
  if (!machine::read_shot(path, &s.width, &s.height, &s.pixels, &s.palette, &error))
    throw std::runtime_error(error);
  return s;
}

std::string ShotBand(const Shot& s, int x0, int x1, int y, int rows) {
  std::string band;
  for (int r = y; r < y + rows; ++r)
    band += s.pixels.substr(static_cast<std::size_t>(r * s.width + x0), static_cast<std::size_t>(x1 - x0));
  return band;
}

bool ShotShows(const Shot& shot, const std::string& text, int x, int y) {
  SetUpScreen();
  return ShotBand(shot, 0, shot.width, y, CharHeight) == TextBand(text, x, y, 255, 0);
}

}  // namespace test_support
