// FilterImage32: each filter bit-exact against its written formula, the nearest-neighbour rounding
// cases, premultiply, unknown filter values, and coordinates that no integer holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "PixelFunctions.h"
#include "ReferenceFormulas.h"
#include "TestWorld.h"

namespace kernel_test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::string FilterName(A_long filter) {
  switch (filter) {
    case kNearest:
      return "Nearest";
    case kBilinear:
      return "Bilinear";
    case kBicubic:
      return "Bicubic";
    case kLanczos6:
      return "Lanczos6";
  }
  return "Filter" + std::to_string(filter);
}

// Names a float for a test name, six significant digits: 'm' for minus, 'p' for the point.
std::string ValueName(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Inf" : "MinusInf";
  std::ostringstream text;
  text << value;
  std::string name;
  for (char ch : text.str()) {
    if (ch == '-') {
      name += 'm';
    } else if (ch == '.') {
      name += 'p';
    } else if (ch != '+') {
      name += ch;
    }
  }
  return name;
}

// Runs FilterImage32 for one map pixel placed at (1, 0) of a 2 × 1 map.
PF_PixelFloat RunFloat(TestWorld<PF_PixelFloat>& input, const PF_PixelFloat& map_pixel,
                       A_long filter, A_long offset, A_u_char premultiply,
                       const PF_PixelFloat& before = {}) {
  TestWorld<PF_PixelFloat> map(2, 1);
  map.FillWith({0, 0, 0, 0});
  map.at(1, 0) = map_pixel;
  RenderInfo info = MakeInfo(map.get(), input.get(), filter, offset, premultiply);
  PF_PixelFloat out = before;
  EXPECT_EQ(FilterImage32(&info, 1, 0, nullptr, &out), PF_Err_NONE);
  return out;
}

void ExpectSameBits(const PF_PixelFloat& actual, const PF_PixelFloat& expected) {
  EXPECT_TRUE(SameBits(actual, expected))
      << "actual   " << actual.alpha << " " << actual.red << " " << actual.green << " "
      << actual.blue << "\nexpected " << expected.alpha << " " << expected.red << " "
      << expected.green << " " << expected.blue;
}

// ---- Every filter against its formula ------------------------------------------------------

struct FormulaCase {
  A_long filter;
  float red, green;
  A_long offset;
  float premultiply_alpha;  // 0 leaves premultiply off
};

std::string FormulaName(const testing::TestParamInfo<FormulaCase>& info) {
  const FormulaCase& c = info.param;
  std::string name = FilterName(c.filter) + "_Red" + ValueName(c.red) + "_Green" +
                     ValueName(c.green) + "_Offset" + std::to_string(c.offset);
  if (c.premultiply_alpha != 0) name += "_PremultipliedBy" + ValueName(c.premultiply_alpha);
  return name;
}

class FloatFormula : public testing::TestWithParam<FormulaCase> {};

TEST_P(FloatFormula, MatchesBitForBit) {
  const FormulaCase& c = GetParam();
  TestWorld<PF_PixelFloat> input(7, 6);
  input.Fill(MarkedFloat);
  const bool premultiply = c.premultiply_alpha != 0;
  const PF_PixelFloat map_pixel{premultiply ? c.premultiply_alpha : 0.3f, c.red, c.green, 0.9f};
  ExpectSameBits(RunFloat(input, map_pixel, c.filter, c.offset, premultiply),
                 ReferenceFloat(input, map_pixel, c.filter, c.offset, premultiply));
}

std::vector<FormulaCase> FormulaCases() {
  // Inside the image, on pixel centres, at and beyond every edge, far outside (1e10), and just
  // below a whole number, where the fraction rounds to exactly 1.
  const std::vector<std::array<float, 2>> positions = {
      {0.37f, 0.61f}, {0.5f / 7, 0.5f / 6}, {0.0f, 0.0f},      {1.0f, 1.0f},
      {-0.3f, 1.4f},  {1.7f, -0.2f},        {1e10f, 0.55f},    {-1e10f, 0.55f},
      {0.45f, 1e10f}, {0.45f, -1e10f},      {-0x1p-30f, 0.5f}, {0.62f, -0x1p-30f}};
  std::vector<FormulaCase> cases;
  for (A_long filter : {kNearest, kBilinear, kBicubic, kLanczos6}) {
    for (const auto& p : positions) {
      for (A_long offset : {kHalfPixel, kNoOffset}) {
        cases.push_back({filter, p[0], p[1], offset, 0.0f});
      }
      cases.push_back({filter, p[0], p[1], kHalfPixel, 0.5f});
    }
    // Offset values other than the half pixel behave like no offset.
    for (A_long offset : {A_long{0}, A_long{7}}) {
      cases.push_back({filter, positions[0][0], positions[0][1], offset, 0.0f});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Kernels, FloatFormula, testing::ValuesIn(FormulaCases()), FormulaName);

// ---- Nearest neighbour -----------------------------------------------------------------------

TEST(FloatNearest, CopiesTheInputPixelBitForBit) {
  TestWorld<PF_PixelFloat> input(3, 2);
  input.Fill(MarkedFloat);
  PF_PixelFloat odd;
  const std::uint32_t bits[4] = {0x7FC01234u, 0x80000000u, 0x00000001u, 0xFF800000u};
  std::memcpy(&odd, bits, sizeof odd);  // NaN with a payload, −0, a denormal, −inf
  input.at(1, 0) = odd;
  const PF_PixelFloat out = RunFloat(input, {0.0f, 0.5f, 0.75f, 0.0f}, kNearest, kHalfPixel, 0);
  ExpectSameBits(out, odd);
}

struct NearestCase {
  std::string name;
  A_long width;
  float red;
  A_long offset;
  A_long expected_column;
};

class FloatNearestColumn : public testing::TestWithParam<NearestCase> {};

TEST_P(FloatNearestColumn, ReadsTheExpectedColumn) {
  const NearestCase& c = GetParam();
  TestWorld<PF_PixelFloat> input(c.width, 3);
  input.Fill(MarkedFloat);
  // Green 0.5 on 3 rows: v = 1.5, so the half-pixel offset reads row 1 and no offset row 2.
  const PF_PixelFloat out = RunFloat(input, {1.0f, c.red, 0.5f, 0.0f}, kNearest, c.offset, 0);
  const A_long stored_row = c.offset == kHalfPixel ? 1 : 0;
  ExpectSameBits(out, input.at(c.expected_column, stored_row));
}

// With the half-pixel offset the column is floor(red × W), for every product below 2^23.
NearestCase HalfPixelFloor(std::string name, A_long width, float red) {
  return {std::move(name), width, red, kHalfPixel,
          static_cast<A_long>(std::floor(red * static_cast<float>(width)))};
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, FloatNearestColumn,
    testing::Values(
        // 0.49999997 is the float just below 0.5, but 0.49999997 + 0.5 rounds to 1.
        NearestCase{"JustBelowHalf_NoOffset_RoundsUp", 2, 0.49999997f / 2, kNoOffset, 1},
        NearestCase{"Half_NoOffset_RoundsUp", 4, 0.375f, kNoOffset, 2},
        NearestCase{"BelowHalf_NoOffset_RoundsDown", 4, 0.37f, kNoOffset, 1},
        HalfPixelFloor("HalfPixel_Centre", 7, 3.5f / 7), HalfPixelFloor("HalfPixel_Left", 7, 0.0f),
        HalfPixelFloor("HalfPixel_JustBelowWhole", 7, std::nextafter(3.0f / 7, 0.0f)),
        HalfPixelFloor("HalfPixel_JustAboveWhole", 7, std::nextafter(3.0f / 7, 1.0f)),
        HalfPixelFloor("HalfPixel_LastCentre", 7, 6.5f / 7)),
    [](const testing::TestParamInfo<NearestCase>& info) { return info.param.name; });

// ---- Filter-specific exact results -----------------------------------------------------------

TEST(FloatBicubic, OvershootsBelowZeroWithoutClamping) {
  // Columns 0..5 hold 0, 0, 0, 1, 0, 0 in every row; u = 1.5 gives taps at columns 0..3 with
  // the fourth weight w(+2) = -0.0625, and v = 2 a zero vertical fraction.
  TestWorld<PF_PixelFloat> input(6, 4);
  input.Fill([](A_long c, A_long) {
    const float v = c == 3 ? 1.0f : 0.0f;
    return PF_PixelFloat{v, v, v, v};
  });
  const PF_PixelFloat out =
      RunFloat(input, {0.0f, 1.5f / 6, 2.0f / 4, 0.0f}, kBicubic, kNoOffset, 0);
  ExpectSameBits(out, {-0.0625f, -0.0625f, -0.0625f, -0.0625f});
}

TEST(FloatLanczos6, SumsStartFromPositiveZero) {
  // Every product with −0 is a signed zero; only the explicit +0 start makes the sum +0.
  TestWorld<PF_PixelFloat> input(8, 8);
  input.FillWith({-0.0f, -0.0f, -0.0f, -0.0f});
  const PF_PixelFloat out = RunFloat(input, {0.0f, 0.43f, 0.52f, 0.0f}, kLanczos6, kHalfPixel, 0);
  ExpectSameBits(out, {0.0f, 0.0f, 0.0f, 0.0f});
}

class FloatZeroFraction : public testing::TestWithParam<A_long> {};

TEST_P(FloatZeroFraction, ReproducesTheBasePixel) {
  TestWorld<PF_PixelFloat> input(8, 4);
  input.Fill(MarkedFloat);
  // u = 4, v = 2 exactly: source column 4, source row 2 = stored row 1.
  const PF_PixelFloat out = RunFloat(input, {0.0f, 0.5f, 0.5f, 0.0f}, GetParam(), kNoOffset, 0);
  ExpectSameBits(out, input.at(4, 1));
}

INSTANTIATE_TEST_SUITE_P(Kernels, FloatZeroFraction, testing::Values(kNearest, kBilinear, kBicubic),
                         [](const testing::TestParamInfo<A_long>& info) {
                           return FilterName(info.param);
                         });

// ---- Premultiply and unknown filters, for every filter ---------------------------------------

class FloatEveryFilter : public testing::TestWithParam<A_long> {};

TEST_P(FloatEveryFilter, PremultiplyScalesColoursByMapAlpha) {
  TestWorld<PF_PixelFloat> input(7, 6);
  input.Fill(MarkedFloat);
  const float red = 0.41f;
  const float green = 0.67f;
  const PF_PixelFloat plain = RunFloat(input, {0.3f, red, green, 0}, GetParam(), kHalfPixel, 0);
  // Multiplying by 2 or −1 is exact, so the premultiplied colours are known to the bit.
  for (float alpha : {2.0f, -1.0f}) {
    const PF_PixelFloat out = RunFloat(input, {alpha, red, green, 0}, GetParam(), kHalfPixel, 1);
    ExpectSameBits(out, {alpha, plain.red * alpha, plain.green * alpha, plain.blue * alpha});
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, FloatEveryFilter,
                         testing::Values(kNearest, kBilinear, kBicubic, kLanczos6),
                         [](const testing::TestParamInfo<A_long>& info) {
                           return FilterName(info.param);
                         });

TEST(FloatDistort, UnknownFilterValuesLeaveTheOutputUnwritten) {
  TestWorld<PF_PixelFloat> input(7, 6);
  input.Fill(MarkedFloat);
  const PF_PixelFloat before{-7.0f, -8.0f, -9.0f, -10.0f};
  for (A_long filter : {A_long{0}, A_long{5}, A_long{-1}}) {
    ExpectSameBits(RunFloat(input, {1, 0.5f, 0.5f, 0}, filter, kHalfPixel, 1, before), before);
  }
}

// ---- Coordinates that no integer holds --------------------------------------------------------

struct UnboundedCase {
  float red, green;
  A_long column, stored_row;  // the edge that nearest neighbour reads
};

std::string UnboundedName(const testing::TestParamInfo<std::tuple<A_long, UnboundedCase>>& info) {
  const UnboundedCase& c = std::get<1>(info.param);
  return FilterName(std::get<0>(info.param)) + "_Red" + ValueName(c.red) + "_Green" +
         ValueName(c.green);
}

class FloatUnbounded : public testing::TestWithParam<std::tuple<A_long, UnboundedCase>> {};

TEST_P(FloatUnbounded, ReadsTheEdgeOnItsOwnSide) {
  const auto& [filter, c] = GetParam();
  TestWorld<PF_PixelFloat> input(1000, 5);
  input.Fill(MarkedFloat);
  const bool fraction_is_nan = !std::isfinite(c.red) || !std::isfinite(c.green);
  for (A_u_char premultiply : {0, 1}) {
    const PF_PixelFloat map_pixel{0.25f, c.red, c.green, 0.0f};
    const PF_PixelFloat out = RunFloat(input, map_pixel, filter, kHalfPixel, premultiply);
    if (filter == kNearest || !fraction_is_nan) {
      // Finite far coordinates clamp like any other; the reference clamps 64-bit positions.
      const PF_PixelFloat& edge = input.at(c.column, c.stored_row);
      const PF_PixelFloat expected =
          filter == kNearest
              ? (premultiply
                     ? PF_PixelFloat{0.25f, edge.red * 0.25f, edge.green * 0.25f, edge.blue * 0.25f}
                     : edge)
              : ReferenceFloat(input, map_pixel, filter, kHalfPixel, premultiply != 0);
      ExpectSameBits(out, expected);
    } else {
      EXPECT_TRUE(std::isnan(out.red) && std::isnan(out.green) && std::isnan(out.blue));
      if (premultiply) {
        EXPECT_EQ(out.alpha, 0.25f);
      } else {
        EXPECT_TRUE(std::isnan(out.alpha));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, FloatUnbounded,
    testing::Combine(testing::Values(kNearest, kBilinear, kBicubic, kLanczos6),
                     testing::Values(
                         // Green 0.5 on 5 rows: v = 2, source row 2 = stored row 2.
                         UnboundedCase{1e10f, 0.5f, 999, 2}, UnboundedCase{-1e10f, 0.5f, 0, 2},
                         UnboundedCase{kInf, 0.5f, 999, 2}, UnboundedCase{-kInf, 0.5f, 0, 2},
                         UnboundedCase{kNaN, 0.5f, 0, 2},
                         // Red 0.0005 on 1000 columns: u = 0, column 0. Large v is above the top.
                         UnboundedCase{0.0005f, 1e10f, 0, 0}, UnboundedCase{0.0005f, -1e10f, 0, 4},
                         UnboundedCase{0.0005f, kInf, 0, 0}, UnboundedCase{0.0005f, -kInf, 0, 4},
                         UnboundedCase{0.0005f, kNaN, 0, 0}, UnboundedCase{1e30f, -1e30f, 999, 4})),
    UnboundedName);

}  // namespace
}  // namespace kernel_test
