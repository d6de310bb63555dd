// FilterImage8 and FilterImage16: truncation, edge clamping, the vertical flip, premultiply,
// bilinear sums bit-exact against the written formula, the 8-bit map quotients, and inputs as wide
// or as high as a world can be.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "PixelFunctions.h"
#include "QuotientsBy255.h"
#include "ReferenceFormulas.h"
#include "ReservedLine.h"
#include "TestWorld.h"

namespace kernel_test {
namespace {

using Channels = std::array<int, 4>;  // alpha, red, green, blue

enum class Depth { k8, k16 };
// Input pixels: one value in every channel, or the self-identifying pattern.
enum class Fill { kUniform, kMarked };

template <typename Pixel>
Pixel ToPixel(const Channels& c) {
  using Channel = decltype(Pixel::red);
  return {static_cast<Channel>(c[0]), static_cast<Channel>(c[1]), static_cast<Channel>(c[2]),
          static_cast<Channel>(c[3])};
}

template <typename Pixel>
Channels ToChannels(const Pixel& p) {
  return {p.alpha, p.red, p.green, p.blue};
}

Channels Marked(Depth depth, A_long c, A_long r) {
  return depth == Depth::k8 ? ToChannels(Marked8(c, r)) : ToChannels(Marked16(c, r));
}

struct Scene {
  Depth depth;
  A_long width, height;
  Fill fill;
  int uniform_value;  // every channel of a uniform input
  Channels map;       // alpha, red, green, blue of the one map pixel
  A_long offset;
  A_u_char premultiply;
};

template <typename Pixel>
void FillInput(TestWorld<Pixel>& input, const Scene& s) {
  if (s.fill == Fill::kUniform) {
    input.FillWith(
        ToPixel<Pixel>({s.uniform_value, s.uniform_value, s.uniform_value, s.uniform_value}));
  } else {
    input.Fill([&](A_long c, A_long r) { return ToPixel<Pixel>(Marked(s.depth, c, r)); });
  }
}

template <typename Pixel>
Channels RunKernel(PixelFunction<Pixel> kernel, const Scene& s, A_long filter) {
  TestWorld<Pixel> map(1, 1);
  map.at(0, 0) = ToPixel<Pixel>(s.map);
  TestWorld<Pixel> input(s.width, s.height);
  FillInput(input, s);
  RenderInfo info = MakeInfo(map.get(), input.get(), filter, s.offset, s.premultiply);
  Pixel out{};
  EXPECT_EQ(kernel(&info, 0, 0, nullptr, &out), PF_Err_NONE);
  return ToChannels(out);
}

Channels Distort(const Scene& s, A_long filter = kBilinear) {
  return s.depth == Depth::k8 ? RunKernel<PF_Pixel>(FilterImage8, s, filter)
                              : RunKernel<PF_Pixel16>(FilterImage16, s, filter);
}

// ---- Cases whose result is a known code value --------------------------------------------

struct KnownCase {
  std::string name;
  Scene scene;
  Channels expected;
};

class IntegerKnownResult : public testing::TestWithParam<KnownCase> {};

TEST_P(IntegerKnownResult, MatchesCodeValues) {
  EXPECT_EQ(Distort(GetParam().scene), GetParam().expected);
}

Channels MarkedMean(Depth depth, A_long c, A_long r0, A_long r1) {
  const Channels a = Marked(depth, c, r0);
  const Channels b = Marked(depth, c, r1);
  return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2, (a[3] + b[3]) / 2};
}

const Depth k8 = Depth::k8;
const Depth k16 = Depth::k16;
const Fill kUniform = Fill::kUniform;
const Fill kMarked = Fill::kMarked;

INSTANTIATE_TEST_SUITE_P(
    Kernels, IntegerKnownResult,
    testing::Values(
        // Weights that sum to just under 1 lose one code value to truncation.
        KnownCase{"Uniform255_3x3_Green17_Truncates",
                  {k8, 3, 3, kUniform, 255, {255, 0, 17, 0}, kNoOffset, 0},
                  {254, 254, 254, 254}},
        KnownCase{"Uniform255_7x7_Green15_Truncates",
                  {k8, 7, 7, kUniform, 255, {255, 0, 15, 0}, kNoOffset, 0},
                  {254, 254, 254, 254}},
        KnownCase{"Uniform32768_7x7_Red97Green20937_Truncates",
                  {k16, 7, 7, kUniform, 32768, {32768, 97, 20937, 0}, kNoOffset, 0},
                  {32767, 32767, 32767, 32767}},
        // v = 1 exactly: source row 1 from the bottom, stored row 2 of 4.
        KnownCase{"Green8192_4Rows_NoOffset_ReadsStoredRow2",
                  {k16, 3, 4, kMarked, 0, {0, 0, 8192, 0}, kNoOffset, 0},
                  Marked(k16, 0, 2)},
        // u = -0.5, v = 0.5: both columns clamp to 0, every weight 0.25, rows 3 and 2 averaged.
        KnownCase{"Green8192_4Rows_HalfPixel_AveragesStoredRows3And2",
                  {k16, 3, 4, kMarked, 0, {0, 0, 8192, 0}, kHalfPixel, 0},
                  MarkedMean(k16, 0, 3, 2)},
        // v = 4 and v = 3.5: every row above the top clamps to stored row 0.
        KnownCase{"Green255_4Rows_NoOffset_ReadsTopRow",
                  {k8, 3, 4, kMarked, 0, {0, 0, 255, 0}, kNoOffset, 0},
                  Marked(k8, 0, 0)},
        KnownCase{"Green255_4Rows_HalfPixel_ReadsTopRow",
                  {k8, 3, 4, kMarked, 0, {0, 0, 255, 0}, kHalfPixel, 0},
                  Marked(k8, 0, 0)},
        // Red and green 0 land on the bottom-left pixel with and without the offset.
        KnownCase{"RedGreen0_HalfPixel_ReadsBottomLeft8",
                  {k8, 4, 3, kMarked, 0, {0, 0, 0, 0}, kHalfPixel, 0},
                  Marked(k8, 0, 2)},
        KnownCase{"RedGreen0_NoOffset_ReadsBottomLeft16",
                  {k16, 4, 3, kMarked, 0, {0, 0, 0, 0}, kNoOffset, 0},
                  Marked(k16, 0, 2)},
        // u = W at 8 bits, u nearly 2W at 16 bits: both columns clamp to the last.
        KnownCase{"Red255_NoOffset_ReadsLastColumn",
                  {k8, 4, 3, kMarked, 0, {0, 255, 0, 0}, kNoOffset, 0},
                  Marked(k8, 3, 2)},
        KnownCase{"Red65535_NoOffset_ReadsLastColumn",
                  {k16, 4, 3, kMarked, 0, {0, 65535, 0, 0}, kNoOffset, 0},
                  Marked(k16, 3, 2)},
        // Fractions of 0.5 on a 1x1 input: four taps of the one pixel, weights exactly 0.25.
        KnownCase{"OnePixelInput_EveryTapReadsIt",
                  {k8, 1, 1, kMarked, 0, {0, 255, 255, 0}, kHalfPixel, 0},
                  Marked(k8, 0, 0)},
        // Premultiply: filtered colour 255 times 128 / 255.0 gives 128 back.
        KnownCase{"Premultiply_MapAlpha128_ColourFullScale",
                  {k8, 3, 3, kUniform, 255, {128, 0, 0, 77}, kNoOffset, 1},
                  {128, 128, 128, 128}},
        KnownCase{"Premultiply_MapAlphaFullScale_KeepsColoursAndMapAlpha",
                  {k16, 3, 3, kMarked, 0, {32768, 0, 0, 0}, kNoOffset, 1},
                  {32768, Marked(k16, 0, 2)[1], Marked(k16, 0, 2)[2], Marked(k16, 0, 2)[3]}},
        KnownCase{"Premultiply_MapAlpha0_GivesAllZero",
                  {k8, 3, 3, kMarked, 0, {0, 0, 0, 0}, kNoOffset, 1},
                  {0, 0, 0, 0}},
        // Any premultiply byte other than 0 counts as on.
        KnownCase{"Premultiply_AnyNonZeroByteIsOn",
                  {k8, 3, 3, kUniform, 255, {128, 0, 0, 0}, kNoOffset, 0x80},
                  {128, 128, 128, 128}},
        // Premultiply off: the input alpha is filtered, the map alpha ignored.
        KnownCase{"NoPremultiply_MapAlphaIgnored",
                  {k16, 3, 3, kMarked, 0, {0, 0, 0, 0}, kNoOffset, 0},
                  Marked(k16, 0, 2)},
        // 65535 × (65535 × 2^-15) = 131068 does not fit 16 bits: the low 16 bits are kept.
        KnownCase{"Premultiply_AboveFullScale_KeepsLow16Bits",
                  {k16, 2, 2, kUniform, 65535, {65535, 0, 0, 0}, kNoOffset, 1},
                  {65535, 65532, 65532, 65532}}),
    [](const testing::TestParamInfo<KnownCase>& info) { return info.param.name; });

// ---- Fractional positions against the four-weight formula ----------------------------------

struct FormulaCase {
  Depth depth;
  int red, green;
  A_long offset;
  A_u_char premultiply;
};

std::string FormulaName(const testing::TestParamInfo<FormulaCase>& info) {
  const FormulaCase& c = info.param;
  return std::string(c.depth == Depth::k8 ? "Depth8" : "Depth16") + "_Red" + std::to_string(c.red) +
         "_Green" + std::to_string(c.green) +
         (c.offset == kHalfPixel ? "_HalfPixel" : "_Offset" + std::to_string(c.offset)) +
         (c.premultiply ? "_Premultiplied" : "");
}

class IntegerBilinearFormula : public testing::TestWithParam<FormulaCase> {};

template <typename Pixel>
void ExpectFormula(PixelFunction<Pixel> kernel, const FormulaCase& c,
                   Pixel (*marked)(A_long, A_long)) {
  TestWorld<Pixel> map(2, 2);
  // The map pixel sits at (1, 1); the others would be read by a wrong map address.
  map.FillWith(ToPixel<Pixel>({0, 0, 0, 0}));
  const Pixel map_pixel = ToPixel<Pixel>({c.depth == Depth::k8 ? 200 : 20000, c.red, c.green, 9});
  map.at(1, 1) = map_pixel;
  TestWorld<Pixel> input(5, 4);
  input.Fill(marked);
  RenderInfo info = MakeInfo(map.get(), input.get(), kBilinear, c.offset, c.premultiply);
  Pixel out{};
  ASSERT_EQ(kernel(&info, 1, 1, nullptr, &out), PF_Err_NONE);
  const Pixel expected = ReferenceBilinearInteger(input, map_pixel, c.offset, c.premultiply != 0);
  EXPECT_EQ(ToChannels(out), ToChannels(expected));
}

TEST_P(IntegerBilinearFormula, MatchesFourWeightSum) {
  const FormulaCase& c = GetParam();
  if (c.depth == Depth::k8) {
    ExpectFormula<PF_Pixel>(FilterImage8, c, Marked8);
  } else {
    ExpectFormula<PF_Pixel16>(FilterImage16, c, Marked16);
  }
}

std::vector<FormulaCase> FormulaCases() {
  std::vector<FormulaCase> cases;
  // Positions inside, at the edges and beyond; offsets 0 and 7 must act like no offset.
  const std::vector<std::array<int, 2>> positions8 = {{100, 37}, {13, 240}, {255, 1}, {3, 254}};
  const std::vector<std::array<int, 2>> positions16 = {
      {12345, 23456}, {700, 31000}, {40000, 65535}, {32768, 100}};
  for (A_long offset : {kHalfPixel, kNoOffset, A_long{0}, A_long{7}}) {
    for (A_u_char premultiply : {0, 1}) {
      for (const auto& p : positions8)
        cases.push_back({Depth::k8, p[0], p[1], offset, premultiply});
      for (const auto& p : positions16) {
        cases.push_back({Depth::k16, p[0], p[1], offset, premultiply});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Kernels, IntegerBilinearFormula, testing::ValuesIn(FormulaCases()),
                         FormulaName);

// ---- What the integer kernels ignore -------------------------------------------------------

TEST(IntegerDistort, IgnoresFilterModeMapBlueAndInPixel) {
  for (Depth depth : {Depth::k8, Depth::k16}) {
    const int red = depth == Depth::k8 ? 90 : 11000;
    const Scene scene{depth, 5, 4, kMarked, 0, {255, red, red / 2, 0}, kHalfPixel, 0};
    const Channels bilinear = Distort(scene);
    for (A_long filter : {A_long{0}, kNearest, kBicubic, kLanczos6, A_long{99}}) {
      EXPECT_EQ(Distort(scene, filter), bilinear) << "filter " << filter;
    }
    Scene blue = scene;
    blue.map[3] = depth == Depth::k8 ? 255 : 65535;
    EXPECT_EQ(Distort(blue), bilinear);
  }

  TestWorld<PF_Pixel> map(1, 1);
  map.at(0, 0) = {255, 90, 45, 0};
  TestWorld<PF_Pixel> input(5, 4);
  input.Fill(Marked8);
  RenderInfo info = MakeInfo(map.get(), input.get(), kBilinear, kHalfPixel, 0);
  PF_Pixel from_null{};
  FilterImage8(&info, 0, 0, nullptr, &from_null);
  info.mode = kModeCreateBlank;
  PF_Pixel garbage_in{1, 2, 3, 4};
  PF_Pixel from_garbage{};
  FilterImage8(&info, 0, 0, &garbage_in, &from_garbage);
  EXPECT_TRUE(SameBits(from_null, from_garbage));
}

// ---- The 8-bit map decode ------------------------------------------------------------------

TEST(IntegerDistort, MapQuotientsAreTheSinglePrecisionDivisionBy255) {
  for (int value = 0; value < 256; ++value) {
    volatile float numerator = static_cast<float>(value);  // divided here, at run time
    const float quotient = numerator / 255.0f;
    const float decoded = pelliwog::kernels::kQuotientsBy255[static_cast<std::size_t>(value)];
    EXPECT_EQ(std::memcmp(&decoded, &quotient, sizeof(float)), 0)
        << value << ": " << decoded << " against " << quotient;
  }
}

// ---- Inputs 2^31 − 1 pixels across or high ---------------------------------------------------

struct LongLineCase {
  std::string name;
  Depth depth;
  bool across;  // one row INT_MAX pixels wide, or one column INT_MAX pixels high
  int code;     // the map's red across, its green up the column; the other channel 0
  A_long read;  // the pixel along the line that the position lands on
};

class IntegerLongLine : public testing::TestWithParam<LongLineCase> {};

// float(INT_MAX) is 2^31, so full scale lands exactly on 2^31 and 65535 near 2^32: past the int32
// range, which must still read the last pixel, with fraction 0. 32767 lands on 2^31 − 2^16, a whole
// number inside; the half-pixel offset is lost to rounding at that size, so both offsets read the
// same pixel, weights 1 and 0 (or 0.5 and 0.5 on the other, one-pixel axis).
constexpr A_long kLast = INT_MAX - 1;
constexpr A_long kInside = 2147418112;  // 2^31 − 2^16

template <typename Pixel>
void ExpectLongLineRead(PixelFunction<Pixel> kernel, const LongLineCase& c, Pixel landed,
                        Pixel neighbour) {
  ReservedLine<Pixel> input(c.across ? INT_MAX : 1, c.across ? 1 : INT_MAX);
  if (!input.reserved()) GTEST_SKIP() << "no address space for a world of INT_MAX pixels";
  input.at(c.read) = landed;
  if (c.read > 0) input.at(c.read - 1) = neighbour;
  if (c.read < kLast) input.at(c.read + 1) = neighbour;
  TestWorld<Pixel> map(1, 1);
  map.at(0, 0) = ToPixel<Pixel>({0, c.across ? c.code : 0, c.across ? 0 : c.code, 0});
  for (const A_long offset : {kNoOffset, kHalfPixel}) {
    RenderInfo info = MakeInfo(map.get(), input.get(), kBilinear, offset, 0);
    Pixel out{};
    ASSERT_EQ(kernel(&info, 0, 0, nullptr, &out), PF_Err_NONE);
    EXPECT_EQ(ToChannels(out), ToChannels(landed)) << "offset " << offset;
  }
}

TEST_P(IntegerLongLine, ReadsThePixelThePositionLandsOn) {
  const LongLineCase& c = GetParam();
  if (c.depth == Depth::k8) {
    ExpectLongLineRead<PF_Pixel>(FilterImage8, c, {12, 34, 56, 78}, {200, 201, 202, 203});
  } else {
    ExpectLongLineRead<PF_Pixel16>(FilterImage16, c, {1234, 2345, 3456, 4567},
                                   {30000, 30001, 30002, 30003});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, IntegerLongLine,
    testing::Values(
        LongLineCase{"Depth16_Red65535_ReadsLastColumn", Depth::k16, true, 65535, kLast},
        LongLineCase{"Depth16_Red32768_ReadsLastColumn", Depth::k16, true, 32768, kLast},
        LongLineCase{"Depth16_Red32767_ReadsColumnInside", Depth::k16, true, 32767, kInside},
        LongLineCase{"Depth8_Red255_ReadsLastColumn", Depth::k8, true, 255, kLast},
        // Up the column: source row j is stored row INT_MAX − 1 − j.
        LongLineCase{"Depth16_Green65535_ReadsTopRow", Depth::k16, false, 65535, 0},
        LongLineCase{"Depth16_Green32767_ReadsRowInside", Depth::k16, false, 32767,
                     kLast - kInside},
        LongLineCase{"Depth8_Green255_ReadsTopRow", Depth::k8, false, 255, 0}),
    [](const testing::TestParamInfo<LongLineCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kernel_test
