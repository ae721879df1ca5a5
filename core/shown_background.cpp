// Colour 0 shown dark behind the white box and texts when the picture's is
// light: dark and muted, as far from its inks as that allows.
#include "core/shown_background.h"

#include <algorithm>
#include <cmath>

#include "core/widen.h"

namespace core {

namespace {

double Linear(std::uint8_t level6) {
  const double c = widen6(level6) / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(double r, double g, double b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }

struct Lab {
  double l, a, b;
};

double LabF(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }

// CIELAB under D65 of a colour of 6-bit levels.
Lab ToLab(std::uint8_t r6, std::uint8_t g6, std::uint8_t b6) {
  const double r = Linear(r6), g = Linear(g6), b = Linear(b6);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double Distance2(const Lab& p, const Lab& q) {
  const double dl = 2.0 * (p.l - q.l), da = p.a - q.a, db = p.b - q.b;
  return dl * dl + da * da + db * db;
}

// The candidates: every third 6-bit level in each component, 0 to 63.
constexpr int kStep = 3;

}  // namespace

double ContrastToWhite(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return 1.05 / (Luminance(Linear(r), Linear(g), Linear(b)) + 0.05);
}

bool DarkBackground(const unsigned char* palette, const bool* used, unsigned char* shown) {
  if (ContrastToWhite(palette[0], palette[1], palette[2]) >= kLeastContrastToWhite) return false;
  // No heap: the editor calls this while blocks it has not yet handed over
  // are held.
  Lab inks[255];
  int count = 0;
  for (int i = 1; i < 256; ++i) {
    if (!used[i]) continue;
    const unsigned char* c = &palette[3 * i];
    inks[count++] = i == 255 ? ToLab(63, 63, 63) : ToLab(c[0], c[1], c[2]);
  }
  double best = -1.0, best_contrast = 0.0;
  for (int r = 0; r < 64; r += kStep)
    for (int g = 0; g < 64; g += kStep)
      for (int b = 0; b < 64; b += kStep) {
        const auto r6 = static_cast<std::uint8_t>(r), g6 = static_cast<std::uint8_t>(g),
                   b6 = static_cast<std::uint8_t>(b);
        const double contrast = ContrastToWhite(r6, g6, b6);
        if (contrast < kShownContrastToWhite) continue;
        const Lab lab = ToLab(r6, g6, b6);
        if (std::hypot(lab.a, lab.b) > kMostShownChroma) continue;
        double nearest = 1e300;
        for (int i = 0; i < count; ++i) nearest = std::min(nearest, Distance2(lab, inks[i]));
        if (nearest > best || (nearest == best && contrast > best_contrast)) {
          best = nearest;
          best_contrast = contrast;
          shown[0] = r6;
          shown[1] = g6;
          shown[2] = b6;
        }
      }
  return true;
}

}  // namespace core
