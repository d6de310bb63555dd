// Where two NaNs meet in a sum or a product, the kernels keep the left operand's NaN as the
// formulas write them, whichever compiler built them and on either processor. For a float filter
// that makes the NaN of an output channel the first NaN among its taps in the order the sums meet
// them:
// - bilinear, (P10 − P00) × fu + P00 and (L1 − L0) × fv + L0: P11, P01, P10, P00;
// - bicubic and Lanczos6, weights × taps summed along each source row and then up the rows: the
//   rows from the bottom, each from the left;
// - premultiply, filtered × map alpha: the filtered channel's NaN, else the alpha's;
// and nearest neighbour copies its pixel. Inputs here hold quiet NaNs of many payloads and both
// signs, and finite values, and the maps finite positions, so that no operation makes a NaN anew
// (whose sign differs between processors) and no signalling NaN takes precedence (as it does on
// arm64). FilterImage32 and every prepared function this processor runs are held to the rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PixelFunctions.h"
#include "PreparedDistortion.h"
#include "ReferenceFormulas.h"
#include "TestWorld.h"

namespace kernel_test {
namespace {

using pelliwog::kernels::InstructionSet;

std::uint32_t BitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float QuietNaN(std::uint32_t sign_and_payload) {
  const std::uint32_t bits = (sign_and_payload & 0x803fffffu) | 0x7fc00000u;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The taps of a source position in the order the filter's sums meet them.
std::vector<PF_PixelFloat> TapsInSumOrder(TestWorld<PF_PixelFloat>& input, A_long filter, float u,
                                          float v) {
  std::vector<PF_PixelFloat> taps;
  if (filter == kNearest) {
    taps.push_back(SourceTap(input, SplitFinite(u + 0.5f).whole, SplitFinite(v + 0.5f).whole));
    return taps;
  }
  const std::int64_t iu = SplitFinite(u).whole;
  const std::int64_t iv = SplitFinite(v).whole;
  if (filter == kBilinear) {
    for (const auto& [i, j] : {std::pair{1, 1}, {0, 1}, {1, 0}, {0, 0}}) {
      taps.push_back(SourceTap(input, iu + i, iv + j));
    }
    return taps;
  }
  const int first = filter == kBicubic ? -1 : -2;
  const int count = filter == kBicubic ? 4 : 6;
  for (int j = first; j < first + count; ++j) {
    for (int i = first; i < first + count; ++i) taps.push_back(SourceTap(input, iu + i, iv + j));
  }
  return taps;
}

// The NaN an output channel must hold, or nullopt-like false when it must not be NaN.
struct ExpectedChannel {
  bool is_nan;
  std::uint32_t bits;
};

ExpectedChannel FirstNaN(const std::vector<PF_PixelFloat>& taps, float PF_PixelFloat::*channel) {
  for (const PF_PixelFloat& tap : taps) {
    if (std::isnan(tap.*channel)) return {true, BitsOf(tap.*channel)};
  }
  return {false, 0};
}

class NanOrder : public testing::TestWithParam<std::tuple<A_long, int>> {};

// Parameter 1: −1 for FilterImage32, otherwise the instruction set of the prepared function.
TEST_P(NanOrder, TheFirstNaNInSumOrderComesOut) {
  const A_long filter = std::get<0>(GetParam());
  const int set_index = std::get<1>(GetParam());
  const bool prepared = set_index >= 0;
  const InstructionSet set =
      prepared ? pelliwog::kernels::kEveryInstructionSet[set_index] : InstructionSet::kBaseline;
  if (prepared && !pelliwog::kernels::Runs(set)) GTEST_SKIP() << "this processor lacks the set";

  std::mt19937 random(static_cast<std::uint32_t>(filter * 10 + set_index));
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const auto uniform = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  TestWorld<PF_PixelFloat> input(7, 6);
  input.Fill([&](A_long, A_long) {
    float channels[4];
    for (float& channel : channels) channel = below(3) == 0 ? QuietNaN(random()) : uniform(-2, 2);
    return PF_PixelFloat{channels[0], channels[1], channels[2], channels[3]};
  });
  TestWorld<PF_PixelFloat> map(24, 16);
  map.Fill([&](A_long, A_long) {
    return PF_PixelFloat{below(4) == 0 ? QuietNaN(random()) : uniform(-1, 2), uniform(-0.2f, 1.2f),
                         uniform(-0.2f, 1.2f), 0.0f};
  });

  long nan_channels = 0;
  for (const A_long offset : {kHalfPixel, kNoOffset}) {
    for (const A_u_char premultiply : {A_u_char{0}, A_u_char{1}}) {
      RenderInfo info = MakeInfo(map.get(), input.get(), filter, offset, premultiply);
      pelliwog::kernels::PreparedDistortion record;
      const auto call = prepared
                            ? pelliwog::kernels::PrepareFilterImage32(&info, &record, set)
                            : pelliwog::kernels::PixelCall<PF_PixelFloat>{FilterImage32, &info};
      for (A_long y = 0; y < map.height(); ++y) {
        for (A_long x = 0; x < map.width(); ++x) {
          const PF_PixelFloat& m = map.at(x, y);
          float u = m.red * static_cast<float>(input.width());
          float v = m.green * static_cast<float>(input.height());
          if (offset == kHalfPixel) {
            u -= 0.5f;
            v -= 0.5f;
          }
          const std::vector<PF_PixelFloat> taps = TapsInSumOrder(input, filter, u, v);
          PF_PixelFloat out{};
          ASSERT_EQ(call.function(call.refcon, x, y, nullptr, &out), PF_Err_NONE);
          for (float PF_PixelFloat::*c : {&PF_PixelFloat::alpha, &PF_PixelFloat::red,
                                          &PF_PixelFloat::green, &PF_PixelFloat::blue}) {
            ExpectedChannel expected = FirstNaN(taps, c);
            if (premultiply != 0) {
              if (c == &PF_PixelFloat::alpha) {
                expected = {std::isnan(m.alpha), BitsOf(m.alpha)};
              } else if (!expected.is_nan && std::isnan(m.alpha)) {
                expected = {true, BitsOf(m.alpha)};
              }
            }
            ASSERT_EQ(std::isnan(out.*c), expected.is_nan)
                << "offset " << offset << ", premultiply " << +premultiply << ", pixel (" << x
                << ", " << y << ")";
            if (!expected.is_nan) continue;
            ++nan_channels;
            ASSERT_EQ(BitsOf(out.*c), expected.bits)
                << std::hex << "offset " << offset << ", premultiply " << +premultiply
                << ", pixel (" << std::dec << x << ", " << y << ")";
          }
        }
      }
    }
  }
  EXPECT_GT(nan_channels, 1000) << "the input meets too few NaNs to show the order";
}

std::string NanOrderName(const testing::TestParamInfo<std::tuple<A_long, int>>& info) {
  const A_long filter = std::get<0>(info.param);
  const int set_index = std::get<1>(info.param);
  const std::string function =
      set_index < 0
          ? "FilterImage32"
          : std::string("Prepared") + NameOf(pelliwog::kernels::kEveryInstructionSet[set_index]);
  const char* name = filter == kNearest    ? "Nearest"
                     : filter == kBilinear ? "Bilinear"
                     : filter == kBicubic  ? "Bicubic"
                                           : "Lanczos6";
  return function + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Kernels, NanOrder,
                         testing::Combine(testing::Values(kNearest, kBilinear, kBicubic, kLanczos6),
                                          testing::Values(-1, 0, 1, 2)),
                         NanOrderName);

}  // namespace
}  // namespace kernel_test
