// The one 6-bit to 8-bit widening, over every value it can be given.
#include <gtest/gtest.h>

#include <cmath>

#include "core/widen.h"

namespace {

TEST(Widen6, EveryComponentAgainstTheFormula) {
  int before = -1;
  for (int v = 0; v < 64; ++v) {
    const int got = core::widen6(static_cast<std::uint8_t>(v));
    // The top two of the six bits repeated below them...
    EXPECT_EQ(got, v * 4 + v / 16) << v;
    // ...which is within one step of the exact scale 255/63, rising each time.
    EXPECT_LT(std::fabs(got - v * 255.0 / 63.0), 1.0) << v;
    EXPECT_GT(got, before) << v;
    before = got;
  }
  EXPECT_EQ(core::widen6(0), 0);
  EXPECT_EQ(core::widen6(63), 255);
}

TEST(Widen6, OnlyTheLowSixBitsCount) {
  for (int v = 0; v < 256; ++v)
    EXPECT_EQ(core::widen6(static_cast<std::uint8_t>(v)), core::widen6(static_cast<std::uint8_t>(v & 63))) << v;
}

}  // namespace
