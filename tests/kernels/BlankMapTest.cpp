// The blank map generators: pixel-centre values at the three depths, normalised by the map
// world's size alone, untouched by every other setting.
#include <gtest/gtest.h>

#include <string>

#include "PixelFunctions.h"
#include "TestWorld.h"

namespace kernel_test {
namespace {

// Checks the three blank map functions against a table of expected channel values. RunBlank builds
// a map world that has a size but no pixels, calls the 8-bit, 16-bit and float functions for one
// position and returns the three results together. The parameterised test compares them with one
// BlankCase row, and two further tests vary the map size and the unrelated settings. Rows are
// initialised by position, so the field order here must match them.
struct BlankCase {
  std::string name;
  A_long width, height;  // the map world
  A_long x, y;
  int red8, green8;
  int red16, green16;
};

struct BlankPixels {
  PF_Pixel p8;
  PF_Pixel16 p16;
  PF_PixelFloat p32;
};

// The map world's pixels are never read, so only its size is allocated for real.
BlankPixels RunBlank(A_long width, A_long height, A_long x, A_long y, const RenderInfo& settings) {
  PF_EffectWorld map{};
  map.width = width;
  map.height = height;
  // Works on a copy because the map pointer has to be replaced; that pointer refers to a local and
  // is valid only for the three calls below.
  RenderInfo info = settings;
  info.map_world = &map;
  BlankPixels out{};
  EXPECT_EQ(FilterImage8_blank(&info, x, y, nullptr, &out.p8), PF_Err_NONE);
  EXPECT_EQ(FilterImage16_blank(&info, x, y, nullptr, &out.p16), PF_Err_NONE);
  EXPECT_EQ(FilterImage32_blank(&info, x, y, nullptr, &out.p32), PF_Err_NONE);
  return out;
}

class BlankMapValues : public testing::TestWithParam<BlankCase> {};

TEST_P(BlankMapValues, EncodesThePixelCentre) {
  const BlankCase& c = GetParam();
  const BlankPixels out = RunBlank(c.width, c.height, c.x, c.y, RenderInfo{});
  EXPECT_EQ(out.p8.alpha, 255);
  EXPECT_EQ(out.p8.red, c.red8);
  EXPECT_EQ(out.p8.green, c.green8);
  EXPECT_EQ(out.p8.blue, 0);
  EXPECT_EQ(out.p16.alpha, 32768);
  EXPECT_EQ(out.p16.red, c.red16);
  EXPECT_EQ(out.p16.green, c.green16);
  EXPECT_EQ(out.p16.blue, 0);
  // The float map holds the normalised centre itself.
  const float s = (static_cast<float>(c.x) + 0.5f) / static_cast<float>(c.width);
  // Rows count downwards but green grows upwards, hence the subtraction from 1. Bits are compared,
  // so changing the order of these float operations could break the match.
  const float t = 1.0f - (static_cast<float>(c.y) + 0.5f) / static_cast<float>(c.height);
  EXPECT_TRUE(SameBits(out.p32, PF_PixelFloat{1.0f, s, t, 0.0f}));
}

// The integer depths truncate: column 0 of 2 gives 0.5 / 2 = 0.25, so 0.25 × 255 = 63.75 becomes
// 63, while 0.25 × 32768 is exactly 8192.
INSTANTIATE_TEST_SUITE_P(
    Kernels, BlankMapValues,
    testing::Values(
        BlankCase{"Width2_Column0", 2, 2, 0, 1, 63, 63, 8192, 8192},
        BlankCase{"Width2_Column1", 2, 2, 1, 0, 191, 191, 24576, 24576},
        BlankCase{"Width1920_Column0_Height1080_Row0", 1920, 1080, 0, 0, 0, 254, 8, 32752},
        BlankCase{"Width1920_Column1919_Height1080_Row1079", 1920, 1080, 1919, 1079, 254, 0, 32759,
                  15},
        BlankCase{"Width1920_Column1919_Height1080_Row0", 1920, 1080, 1919, 0, 254, 254, 32759,
                  32752},
        BlankCase{"Width1920_Column0_Height1080_Row1079", 1920, 1080, 0, 1079, 0, 0, 8, 15},
        BlankCase{"OnePixel", 1, 1, 0, 0, 127, 127, 16384, 16384}),
    [](const testing::TestParamInfo<BlankCase>& info) { return info.param.name; });

TEST(BlankMap, FollowsTheMapWorldSizeNotTheOutput) {
  // Column 0 of 4 gives 0.5 / 4 = 0.125; all these values are exact in binary, so plain equality
  // is enough.
  const float reds[4] = {0.125f, 0.375f, 0.625f, 0.875f};
  const float greens[2] = {0.75f, 0.25f};
  for (A_long y = 0; y < 2; ++y) {
    for (A_long x = 0; x < 4; ++x) {
      const PF_PixelFloat out = RunBlank(4, 2, x, y, RenderInfo{}).p32;
      EXPECT_EQ(out.red, reds[x]);
      EXPECT_EQ(out.green, greens[y]);
    }
  }
}

TEST(BlankMap, IgnoresMapPixelsInputAndSettings) {
  TestWorld<PF_Pixel> map(3, 2);
  map.FillWith({1, 2, 3, 4});
  TestWorld<PF_Pixel> input(5, 5);
  input.FillWith({9, 9, 9, 9});
  RenderInfo plain = MakeInfo(map.get(), nullptr, 0, 0, 0);
  // Differs from plain in input world, filter, offset, premultiply and mode, yet both must give
  // the same bits.
  RenderInfo busy = MakeInfo(map.get(), input.get(), kLanczos6, kHalfPixel, 1);
  busy.mode = kModeCreateBlank;
  PF_Pixel in{7, 7, 7, 7};
  for (A_long y = 0; y < 2; ++y) {
    for (A_long x = 0; x < 3; ++x) {
      PF_Pixel a{}, b{};
      FilterImage8_blank(&plain, x, y, nullptr, &a);
      FilterImage8_blank(&busy, x, y, &in, &b);
      EXPECT_TRUE(SameBits(a, b)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace kernel_test
