// Mip levels are made on the CPU: each pixel of the next level is the rounded
// mean of the 2 x 2 block under it, every channel alpha included.
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/gpu.hpp"

namespace {

using eng::desktop::HalveRgba;

// A picture whose pixel (x, y) has all four channels set to `v[y * w + x]`.
std::vector<unsigned char> Grey(const std::vector<int>& v) {
  std::vector<unsigned char> px;
  for (int g : v)
    for (int c = 0; c < 4; ++c) px.push_back(static_cast<unsigned char>(g + c));
  return px;
}

TEST(TextureLevels, EachPixelIsTheRoundedMeanOfTheBlockUnderIt) {
  struct Case {
    const char* what;
    int w, h;
    std::vector<int> in;
    int ow, oh;
    std::vector<int> out;
  } cases[] = {
      {"2x2 to one pixel", 2, 2, {10, 20, 30, 40}, 1, 1, {25}},
      {"a quarter rounds down", 2, 2, {0, 0, 0, 1}, 1, 1, {0}},
      {"a half rounds up", 2, 2, {0, 0, 1, 1}, 1, 1, {1}},
      {"full stays full", 2, 2, {251, 251, 251, 251}, 1, 1, {251}},
      {"4x2 to 2x1", 4, 2, {0, 4, 8, 12, 0, 4, 8, 12}, 2, 1, {2, 10}},
      {"an odd last column is left out", 3, 2, {0, 8, 200, 0, 8, 200}, 1, 1, {4}},
      {"a side of 1 is kept", 1, 4, {0, 8, 16, 24}, 1, 2, {4, 20}},
      {"a row of 1 is kept", 4, 1, {0, 8, 16, 24}, 2, 1, {4, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> src = Grey(c.in), out;
    int w = c.w, h = c.h;
    HalveRgba(src.data(), w, h, out);
    EXPECT_EQ(w, c.ow);
    EXPECT_EQ(h, c.oh);
    EXPECT_EQ(out, Grey(c.out));
  }
}

TEST(TextureLevels, TheChainEndsAtOnePixel) {
  // 5 x 3 -> 2 x 1 -> 1 x 1, the sizes a GL texture's levels have.
  std::vector<unsigned char> a(5 * 3 * 4, 90), b;
  int w = 5, h = 3;
  HalveRgba(a.data(), w, h, b);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  HalveRgba(b.data(), w, h, a);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(a, std::vector<unsigned char>(4, 90));
}

}  // namespace
