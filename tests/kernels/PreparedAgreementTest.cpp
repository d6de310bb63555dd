// The prepared pixel functions against FilterImage8, FilterImage16 and FilterImage32, every bit of
// every output pixel compared, NaN payloads and signs included, for each instruction set this
// processor runs. The maps are adversarial: whole and half-pixel positions a few ulps either side,
// every edge, values up to FLT_MAX, NaNs of any payload and sign, infinities, denormals, ±0; at 8
// bits every red and green pair and every alpha, at 16 bits every red and green value. Inputs hold
// the same kinds of values, on worlds of one pixel, one row, one column and more, stored top row
// first or bottom row first (negative rowbytes), with every offset and premultiply setting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PixelFunctions.h"
#include "PreparedDistortion.h"
#include "TestWorld.h"

namespace kernel_test {
namespace {

using pelliwog::kernels::InstructionSet;
using pelliwog::kernels::PreparedDistortion;

constexpr A_long kInputShapes[][2] = {{1, 1}, {1, 7}, {9, 1}, {2, 3}, {37, 23}};
// The every-code sweeps of the integer maps reach both edges of any input by themselves.
constexpr A_long kSweptShapes[][2] = {{1, 1}, {1, 7}, {9, 1}, {37, 23}};
// Offset and premultiply values as a stored project may hold them: the half pixel, none, and a
// value that counts as none; premultiply's low byte, any non-zero value on.
constexpr A_long kOffsets[] = {kHalfPixel, kNoOffset, 0};
constexpr A_u_char kPremultiplies[] = {0, 1, 0x80};
// Under the every-code sweeps: the two offsets and premultiply off and on (which other values
// count as on is the record's choice, held by PreparedChoice below).
constexpr A_long kSweptOffsets[] = {kHalfPixel, kNoOffset};
constexpr A_u_char kSweptPremultiplies[] = {0, 1};

float FromBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

class Adversary {
 public:
  explicit Adversary(std::uint32_t seed) : random_(seed) {}

  std::uint32_t Bits() { return random_(); }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  float Uniform(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random_);
  }

  // A NaN of any payload and sign, quiet or signalling.
  float AnyNaN() {
    const std::uint32_t payload = Bits() & 0x007fffff;
    return FromBits((Bits() & 0x80000000u) | 0x7f800000u | (payload == 0 ? 1 : payload));
  }

  // A value that no position-like arithmetic would produce: the kinds every channel may hold.
  float Special() {
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kDenormal = std::numeric_limits<float>::denorm_min();
    const float specials[] = {AnyNaN(),        kInf,
                              -kInf,           kMax,
                              -kMax,           0.0f,
                              -0.0f,           kDenormal,
                              -kDenormal,      FromBits(Bits() & 0x807fffff),
                              0x1p23f,         -0x1p23f,
                              0x1p24f,         0x1p31f,
                              -0x1p31f,        0x1p32f,
                              1e10f,           -1e10f,
                              FromBits(Bits())};
    return specials[Below(static_cast<int>(sizeof specials / sizeof specials[0]))];
  }

  // A normalised map position across `size` pixels: whole numbers and pixel centres a few ulps
  // either side, at and beyond the edges and anywhere inside, or a special value.
  float Position(A_long size) {
    const float n = static_cast<float>(size);
    switch (Below(4)) {
      case 0:
      case 1: {
        const float i = static_cast<float>(Below(size + 7) - 3);
        float value = Below(2) ? i / n : (i + 0.5f) / n;
        for (int steps = Below(7) - 3; steps != 0; steps += steps > 0 ? -1 : 1) {
          value = std::nextafter(value, steps > 0 ? 2.0f * n : -2.0f * n);
        }
        return value;
      }
      case 2:
        return Uniform(-0.5f, 1.5f);
      default:
        return Special();
    }
  }

  float Channel() { return Below(4) == 0 ? Special() : Uniform(-2.0f, 2.0f); }

 private:
  std::mt19937 random_;
};

// ---- Worlds -----------------------------------------------------------------------------------

// The same pixels seen bottom row first: data at the last stored row, rowbytes negated.
PF_EffectWorld Flipped(const PF_EffectWorld& world) {
  PF_EffectWorld flipped = world;
  flipped.data = reinterpret_cast<PF_PixelPtr>(reinterpret_cast<char*>(world.data) +
                                               std::ptrdiff_t{world.height - 1} * world.rowbytes);
  flipped.rowbytes = -world.rowbytes;
  return flipped;
}

template <typename Pixel>
PixelFunction<Pixel> PlainFunction();
template <>
PixelFunction<PF_Pixel> PlainFunction() {
  return FilterImage8;
}
template <>
PixelFunction<PF_Pixel16> PlainFunction() {
  return FilterImage16;
}
template <>
PixelFunction<PF_PixelFloat> PlainFunction() {
  return FilterImage32;
}

pelliwog::kernels::PixelCall<PF_Pixel> Prepare(RenderInfo* info, PreparedDistortion* prepared,
                                               InstructionSet set, PF_Pixel) {
  return pelliwog::kernels::PrepareFilterImage8(info, prepared, set);
}
pelliwog::kernels::PixelCall<PF_Pixel16> Prepare(RenderInfo* info, PreparedDistortion* prepared,
                                                 InstructionSet set, PF_Pixel16) {
  return pelliwog::kernels::PrepareFilterImage16(info, prepared, set);
}
pelliwog::kernels::PixelCall<PF_PixelFloat> Prepare(RenderInfo* info, PreparedDistortion* prepared,
                                                    InstructionSet set, PF_PixelFloat) {
  return pelliwog::kernels::PrepareFilterImage32(info, prepared, set);
}

// A pixel's four channels as hexadecimal bytes in memory order.
template <typename Pixel>
std::string Describe(const Pixel& p) {
  std::ostringstream text;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&p);
  text << std::hex << std::setfill('0');
  for (std::size_t i = 0; i < sizeof p; ++i) {
    text << (i % (sizeof p / 4) == 0 ? " " : "") << std::setw(2) << +bytes[i];
  }
  return text.str();
}

// Every map pixel of `map` through the prepared function and the plain one, each from an output
// pixel holding the same bytes; counts the disagreements and keeps the first. Positions one
// beyond the map on each side are asked too.
template <typename Pixel>
class Comparison {
 public:
  Comparison(InstructionSet set, A_long filter) : set_(set), filter_(filter) {}

  // Only these offsets and premultiply settings from now on.
  template <std::size_t kOffsetCount, std::size_t kPremultiplyCount>
  void Limit(const A_long (&offsets)[kOffsetCount],
             const A_u_char (&premultiplies)[kPremultiplyCount]) {
    offsets_.assign(offsets, offsets + kOffsetCount);
    premultiplies_.assign(premultiplies, premultiplies + kPremultiplyCount);
  }

  void Run(PF_EffectWorld* map, PF_EffectWorld* input, const std::string& what) {
    for (const A_long offset : offsets_) {
      for (const A_u_char premultiply : premultiplies_) {
        RenderInfo info = MakeInfo(map, input, filter_, offset, premultiply);
        PreparedDistortion prepared;
        const auto call = Prepare(&info, &prepared, set_, Pixel{});
        ASSERT_NE(call.function, PlainFunction<Pixel>()) << what << ": not prepared";
        for (A_long y = -1; y <= map->height; ++y) {
          for (A_long x = -1; x <= map->width; ++x) {
            Pixel plain;
            Pixel fast;
            std::memset(&plain, 0x5A, sizeof plain);
            std::memset(&fast, 0x5A, sizeof fast);
            ASSERT_EQ(PlainFunction<Pixel>()(&info, x, y, nullptr, &plain), PF_Err_NONE);
            ASSERT_EQ(call.function(call.refcon, x, y, nullptr, &fast), PF_Err_NONE);
            ++compared_;
            if (SameBits(plain, fast)) continue;
            if (disagreements_++ == 0) {
              std::ostringstream text;
              text << what << ", offset " << offset << ", premultiply " << +premultiply
                   << ", pixel (" << x << ", " << y << ")";
              if (x >= 0 && y >= 0 && x < map->width && y < map->height) {
                text << ", map"
                     << Describe(*reinterpret_cast<const Pixel*>(
                            reinterpret_cast<const char*>(map->data) +
                            std::ptrdiff_t{y} * map->rowbytes + x * sizeof(Pixel)));
              }
              text << ": FilterImage gave" << Describe(plain) << ", prepared" << Describe(fast);
              first_ = text.str();
            }
          }
        }
      }
    }
  }

  // Over the worlds as stored, and both bottom row first.
  template <typename MapPixel>
  void RunEveryRowOrder(TestWorld<MapPixel>& map, TestWorld<Pixel>& input,
                        const std::string& what) {
    PF_EffectWorld flipped_input = Flipped(*input.get());
    PF_EffectWorld flipped_map = Flipped(*map.get());
    Run(map.get(), input.get(), what);
    Run(&flipped_map, &flipped_input, what + ", both bottom row first");
  }

  void Expect() const {
    EXPECT_GT(compared_, 0);
    EXPECT_EQ(disagreements_, 0) << "of " << compared_ << "; first: " << first_;
  }

 private:
  InstructionSet set_;
  A_long filter_;
  std::vector<A_long> offsets_{std::begin(kOffsets), std::end(kOffsets)};
  std::vector<A_u_char> premultiplies_{std::begin(kPremultiplies), std::end(kPremultiplies)};
  long compared_ = 0;
  long disagreements_ = 0;
  std::string first_;
};

std::string ShapeName(A_long w, A_long h) { return std::to_string(w) + "x" + std::to_string(h); }

// ---- Float ------------------------------------------------------------------------------------

struct FloatCase {
  InstructionSet set;
  A_long filter;
};

class PreparedFloat : public testing::TestWithParam<FloatCase> {};

TEST_P(PreparedFloat, EveryBitAsFilterImage32) {
  const FloatCase& c = GetParam();
  if (!pelliwog::kernels::Runs(c.set)) GTEST_SKIP() << "this processor lacks the instruction set";
  Adversary a(static_cast<std::uint32_t>(100 * c.filter + static_cast<int>(c.set)));
  Comparison<PF_PixelFloat> comparison(c.set, c.filter);
  for (const auto& shape : kInputShapes) {
    TestWorld<PF_PixelFloat> input(shape[0], shape[1]);
    input.Fill([&](A_long, A_long) {
      return PF_PixelFloat{a.Channel(), a.Channel(), a.Channel(), a.Channel()};
    });
    TestWorld<PF_PixelFloat> map(48, 32);
    map.Fill([&](A_long, A_long) {
      return PF_PixelFloat{a.Below(3) == 0 ? a.Special() : a.Uniform(-1.0f, 2.0f),
                           a.Position(shape[0]), a.Position(shape[1]), a.Channel()};
    });
    comparison.RunEveryRowOrder(map, input, "input " + ShapeName(shape[0], shape[1]));
  }
  comparison.Expect();
}

std::vector<FloatCase> FloatCases() {
  std::vector<FloatCase> cases;
  for (const InstructionSet set : pelliwog::kernels::kEveryInstructionSet) {
    for (const A_long filter : {kNearest, kBilinear, kBicubic, kLanczos6}) {
      cases.push_back({set, filter});
    }
  }
  return cases;
}

const char* FilterName(A_long filter) {
  return filter == kNearest    ? "Nearest"
         : filter == kBilinear ? "Bilinear"
         : filter == kBicubic  ? "Bicubic"
                               : "Lanczos6";
}

INSTANTIATE_TEST_SUITE_P(Kernels, PreparedFloat, testing::ValuesIn(FloatCases()),
                         [](const testing::TestParamInfo<FloatCase>& info) {
                           return std::string(NameOf(info.param.set)) + "_" +
                                  FilterName(info.param.filter);
                         });

// ---- 8 and 16 bits ----------------------------------------------------------------------------

class PreparedInteger : public testing::TestWithParam<InstructionSet> {};

// Every red and green pair of an 8-bit map, with every alpha among them, and random inputs.
TEST_P(PreparedInteger, EveryBitAsFilterImage8) {
  if (!pelliwog::kernels::Runs(GetParam())) GTEST_SKIP() << "this processor lacks the set";
  Adversary a(8);
  Comparison<PF_Pixel> comparison(GetParam(), kBilinear);
  comparison.Limit(kSweptOffsets, kSweptPremultiplies);
  TestWorld<PF_Pixel> map(256, 256);
  map.Fill([](A_long red, A_long green) {
    return PF_Pixel{static_cast<A_u_char>(red * 7 + green), static_cast<A_u_char>(red),
                    static_cast<A_u_char>(green), static_cast<A_u_char>(red ^ green)};
  });
  for (const auto& shape : kSweptShapes) {
    TestWorld<PF_Pixel> input(shape[0], shape[1]);
    input.Fill([&](A_long, A_long) {
      const std::uint32_t bits = a.Bits();
      PF_Pixel p;
      std::memcpy(&p, &bits, sizeof p);
      return p;
    });
    comparison.RunEveryRowOrder(map, input, "input " + ShapeName(shape[0], shape[1]));
  }
  comparison.Expect();
}

// Every 16-bit red value (green likewise), full scale and beyond, with random inputs.
TEST_P(PreparedInteger, EveryBitAsFilterImage16) {
  if (!pelliwog::kernels::Runs(GetParam())) GTEST_SKIP() << "this processor lacks the set";
  Adversary a(16);
  Comparison<PF_Pixel16> comparison(GetParam(), kBilinear);
  comparison.Limit(kSweptOffsets, kSweptPremultiplies);
  TestWorld<PF_Pixel16> map(256, 256);
  map.Fill([&](A_long x, A_long y) {
    const auto every = static_cast<A_u_short>(y * 256 + x);
    const auto random = static_cast<A_u_short>(a.Bits());
    const bool red_sweeps = (x + y) % 2 == 0;
    return PF_Pixel16{static_cast<A_u_short>(a.Bits()), red_sweeps ? every : random,
                      red_sweeps ? random : every, static_cast<A_u_short>(a.Bits())};
  });
  for (const auto& shape : kSweptShapes) {
    TestWorld<PF_Pixel16> input(shape[0], shape[1]);
    input.Fill([&](A_long, A_long) {
      const std::uint64_t bits = (std::uint64_t{a.Bits()} << 32) | a.Bits();
      PF_Pixel16 p;
      std::memcpy(&p, &bits, sizeof p);
      return p;
    });
    comparison.RunEveryRowOrder(map, input, "input " + ShapeName(shape[0], shape[1]));
  }
  comparison.Expect();
}

INSTANTIATE_TEST_SUITE_P(Kernels, PreparedInteger,
                         testing::ValuesIn(pelliwog::kernels::kEveryInstructionSet),
                         [](const testing::TestParamInfo<InstructionSet>& info) {
                           return std::string(NameOf(info.param));
                         });

// ---- What is prepared --------------------------------------------------------------------------

// A record the prepared functions could not trust comes back unprepared: the plain function, with
// the record itself as refcon. Nothing here reads a pixel, so the worlds' sizes are free.
struct UnpreparedCase {
  std::string name;
  bool no_info;
  bool no_map;
  bool no_map_pixels;
  bool no_input;
  A_long input_width, input_height;
  A_long filter;
  bool integer_too;  // the 8 and 16-bit functions, which have no filter or size to refuse
};

class PreparedChoice : public testing::TestWithParam<UnpreparedCase> {};

TEST_P(PreparedChoice, AnUntrustedRecordGetsThePlainFunction) {
  const UnpreparedCase& c = GetParam();
  unsigned char pixels[64] = {};
  PF_EffectWorld map{};
  map.data = c.no_map_pixels ? nullptr : reinterpret_cast<PF_PixelPtr>(pixels);
  map.width = map.height = 1;
  map.rowbytes = 16;
  PF_EffectWorld input = map;
  input.data = reinterpret_cast<PF_PixelPtr>(pixels);
  input.width = c.input_width;
  input.height = c.input_height;
  RenderInfo info =
      MakeInfo(c.no_map ? nullptr : &map, c.no_input ? nullptr : &input, c.filter, kHalfPixel, 0);
  RenderInfo* record = c.no_info ? nullptr : &info;
  PreparedDistortion prepared;
  for (const InstructionSet set : pelliwog::kernels::kEveryInstructionSet) {
    if (!pelliwog::kernels::Runs(set)) continue;
    const auto float_call = pelliwog::kernels::PrepareFilterImage32(record, &prepared, set);
    EXPECT_EQ(float_call.function, FilterImage32);
    EXPECT_EQ(float_call.refcon, record);
    if (!c.integer_too) continue;
    const auto deep_call = pelliwog::kernels::PrepareFilterImage16(record, &prepared, set);
    EXPECT_EQ(deep_call.function, FilterImage16);
    EXPECT_EQ(deep_call.refcon, record);
    const auto eight_call = pelliwog::kernels::PrepareFilterImage8(record, &prepared, set);
    EXPECT_EQ(eight_call.function, FilterImage8);
    EXPECT_EQ(eight_call.refcon, record);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, PreparedChoice,
    testing::Values(
        UnpreparedCase{"NoRecord", true, false, false, false, 4, 4, kBilinear, true},
        UnpreparedCase{"NoMap", false, true, false, false, 4, 4, kBilinear, true},
        UnpreparedCase{"MapWithoutPixels", false, false, true, false, 4, 4, kBilinear, true},
        UnpreparedCase{"NoInput", false, false, false, true, 4, 4, kBilinear, true},
        UnpreparedCase{"InputWithoutColumns", false, false, false, false, 0, 4, kBicubic, true},
        UnpreparedCase{"InputWithoutRows", false, false, false, false, 4, 0, kBicubic, true},
        UnpreparedCase{"FilterZero", false, false, false, false, 4, 4, 0, false},
        UnpreparedCase{"FilterFive", false, false, false, false, 4, 4, 5, false},
        UnpreparedCase{"Input2To24Across", false, false, false, false, 1 << 24, 1, kBilinear,
                       false},
        UnpreparedCase{"Input2To24Up", false, false, false, false, 1, 1 << 24, kBilinear, false}),
    [](const testing::TestParamInfo<UnpreparedCase>& info) { return info.param.name; });

// At 8 and 16 bits the integer steps hold at any size: an input of 2^24 pixels is prepared; and
// the offset and premultiply settings each choose a function of their own.
TEST(PreparedChoice, SettingsChooseTheirOwnFunctions) {
  unsigned char pixels[64] = {};
  PF_EffectWorld map{};
  map.data = reinterpret_cast<PF_PixelPtr>(pixels);
  map.width = map.height = 1;
  map.rowbytes = 16;
  PF_EffectWorld wide = map;
  wide.width = 1 << 24;
  RenderInfo info = MakeInfo(&map, &wide, kBilinear, kHalfPixel, 0);
  PreparedDistortion prepared;
  EXPECT_NE(pelliwog::kernels::PrepareFilterImage16(&info, &prepared).function, FilterImage16);
  EXPECT_NE(pelliwog::kernels::PrepareFilterImage8(&info, &prepared).function, FilterImage8);

  PF_EffectWorld input = map;
  std::vector<PixelFunction<PF_PixelFloat>> seen;
  for (const A_long filter : {kNearest, kBilinear, kBicubic, kLanczos6}) {
    for (const A_long offset : {kHalfPixel, kNoOffset}) {
      for (const A_u_char premultiply : {A_u_char{0}, A_u_char{2}}) {
        RenderInfo settings = MakeInfo(&map, &input, filter, offset, premultiply);
        const auto call = pelliwog::kernels::PrepareFilterImage32(&settings, &prepared);
        EXPECT_EQ(call.refcon, &prepared);
        for (const auto function : seen) EXPECT_NE(call.function, function);
        seen.push_back(call.function);
      }
    }
  }
}

}  // namespace
}  // namespace kernel_test
