// The prepared float functions on the widest and tallest inputs they take, 2^24 − 1 pixels: there
// the positions of the last pixels, whole and half a few ulps either side, and the taps beyond
// them are where clamping in float would first go wrong. Each is held to FilterImage32, every bit,
// for every filter, offset, premultiply setting and instruction set this processor runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "PixelFunctions.h"
#include "PreparedDistortion.h"
#include "ReservedLine.h"
#include "TestWorld.h"

namespace kernel_test {
namespace {

using pelliwog::kernels::InstructionSet;

constexpr A_long kLongest = (A_long{1} << 24) - 1;

// Normalised positions near both ends of a line `n` pixels long, a few ulps either side of whole
// and half pixels, and beyond the ends.
std::vector<float> PositionsNearTheEnds(A_long n) {
  const float size = static_cast<float>(n);
  std::vector<float> positions = {0.0f,
                                  -0.0f,
                                  1.0f,
                                  std::nextafter(1.0f, 2.0f),
                                  2.0f,
                                  -1.0f,
                                  1e10f,
                                  -1e10f,
                                  std::numeric_limits<float>::max(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN()};
  for (const A_long pixel : {A_long{0}, A_long{1}, A_long{2}, n - 3, n - 2, n - 1, n, n + 1}) {
    for (const float at : {static_cast<float>(pixel), static_cast<float>(pixel) + 0.5f}) {
      float value = at / size;
      for (int step = 0; step < 3; ++step) value = std::nextafter(value, -1.0f);
      for (int step = 0; step < 7; ++step) {
        positions.push_back(value);
        value = std::nextafter(value, 2.0f);
      }
    }
  }
  return positions;
}

struct LongLineCase {
  bool across;  // one row of kLongest pixels, or one column
  A_long filter;
};

class PreparedLongLine : public testing::TestWithParam<LongLineCase> {};

TEST_P(PreparedLongLine, EveryBitAsFilterImage32) {
  const LongLineCase& c = GetParam();
  ReservedLine<PF_PixelFloat> input(c.across ? kLongest : 1, c.across ? 1 : kLongest);
  if (!input.reserved()) GTEST_SKIP() << "no address space for a world of 2^24 − 1 pixels";
  // Pixels that identify themselves near both ends, where the taps land.
  for (A_long n = 0; n < 8; ++n) {
    for (const A_long at : {n, kLongest - 1 - n}) {
      const auto value = static_cast<float>(at % 1000);
      input.at(at) = {1.0f + value, value, -value, 0.5f * value};
    }
  }
  const std::vector<float> positions = PositionsNearTheEnds(kLongest);
  TestWorld<PF_PixelFloat> map(static_cast<A_long>(positions.size()), 2);
  for (A_long x = 0; x < map.width(); ++x) {
    const float along = positions[static_cast<std::size_t>(x)];
    map.at(x, 0) = {0.75f, c.across ? along : 0.5f, c.across ? 0.5f : along, 0.0f};
    map.at(x, 1) = {-2.0f, c.across ? along : 0.3f, c.across ? 0.7f : along, 0.0f};
  }
  long compared = 0;
  for (const InstructionSet set : pelliwog::kernels::kEveryInstructionSet) {
    if (!pelliwog::kernels::Runs(set)) continue;
    for (const A_long offset : {kHalfPixel, kNoOffset}) {
      for (const A_u_char premultiply : {A_u_char{0}, A_u_char{1}}) {
        RenderInfo info = MakeInfo(map.get(), input.get(), c.filter, offset, premultiply);
        pelliwog::kernels::PreparedDistortion prepared;
        const auto call = pelliwog::kernels::PrepareFilterImage32(&info, &prepared, set);
        ASSERT_NE(call.function, FilterImage32) << "not prepared";
        for (A_long y = 0; y < map.height(); ++y) {
          for (A_long x = 0; x < map.width(); ++x) {
            PF_PixelFloat plain{};
            PF_PixelFloat fast{};
            FilterImage32(&info, x, y, nullptr, &plain);
            call.function(call.refcon, x, y, nullptr, &fast);
            ++compared;
            ASSERT_TRUE(SameBits(plain, fast))
                << NameOf(set) << ", offset " << offset << ", premultiply " << +premultiply
                << ", position " << (c.across ? map.at(x, y).red : map.at(x, y).green);
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 0);
}

std::string LongLineName(const testing::TestParamInfo<LongLineCase>& info) {
  const A_long filter = info.param.filter;
  const char* name = filter == kNearest    ? "Nearest"
                     : filter == kBilinear ? "Bilinear"
                     : filter == kBicubic  ? "Bicubic"
                                           : "Lanczos6";
  return std::string(info.param.across ? "Across_" : "Up_") + name;
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, PreparedLongLine,
    testing::Values(LongLineCase{true, kNearest}, LongLineCase{true, kBilinear},
                    LongLineCase{true, kBicubic}, LongLineCase{true, kLanczos6},
                    LongLineCase{false, kNearest}, LongLineCase{false, kBilinear},
                    LongLineCase{false, kBicubic}, LongLineCase{false, kLanczos6}),
    LongLineName);

}  // namespace
}  // namespace kernel_test
