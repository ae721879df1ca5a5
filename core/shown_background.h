// The colour the editor shows for colour 0 when the picture's own is too
// light for the white box and texts drawn over it: a dark colour chosen to
// stand apart from white and from the inks.
#pragma once

#include <cstdint>

namespace core {

// Contrast ratio of a colour of 6-bit levels against white, 1 to 21, from
// the relative luminances of the sRGB colours the levels widen to.
double ContrastToWhite(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// The least contrast to white that colour 0 may show with.
constexpr double kLeastContrastToWhite = 3.0;

// What the colour shown instead keeps to: a contrast to white that reads as
// dark (small white text stays legible on it), and a CIELAB chroma that
// keeps it calm, so that the farthest colour from black ink is a muted one
// rather than a saturated magenta at the edge of 3:1.
constexpr double kShownContrastToWhite = 4.5;
constexpr double kMostShownChroma = 40.0;

// `palette`: 256 entries of 6-bit red, green and blue, shown with colour
// 255 white; `used[i]` says whether colour i is drawn. When colour 0 has a
// contrast to white below kLeastContrastToWhite, puts into shown[0..3) the
// 6-bit colour to show for it instead and returns true: of the colours of
// at least kShownContrastToWhite and at most kMostShownChroma, the one
// farthest from the nearest used colour
// besides 0 (CIELAB distance, lightness counted twice, as legibility
// depends on it most), the darker on a tie. Otherwise false.
bool DarkBackground(const unsigned char* palette, const bool* used, unsigned char* shown);

}  // namespace core
