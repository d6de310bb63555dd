// The pixel functions against the plain formulas of ReferenceFormulas.h, pixel by pixel over large
// random maps: positions inside the image, positions on pixel centres, whole numbers and edges, and
// wild values (NaN, infinities, ±1e10, magnitudes no integer holds, denormals, −0, any bit
// pattern), at every depth and filter, with and without the half-pixel offset and premultiply,
// over inputs of one pixel, one column, one row and many, rows padded. The kernels compute on
// vector lanes and clamp without branches; the reference does neither, so any step done in another
// order or another precision shows up here.
//
// Results must agree bit for bit, except that two NaNs count as the same: neither the formulas nor
// IEEE 754 fix the sign or payload of a NaN result, and the compiler may swap the operands of a
// commutative operation, which picks the other operand's NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PixelFunctions.h"
#include "ReferenceFormulas.h"
#include "TestWorld.h"

namespace kernel_test {
namespace {

constexpr A_long kMapWidth = 64;
constexpr A_long kMapHeight = 48;
constexpr A_long kInputShapes[][2] = {{1, 1}, {1, 7}, {9, 1}, {37, 23}};

enum class MapValues { kInRange, kEdges, kWild };
enum class Depth { k8, k16, kFloat };

struct AgreementCase {
  Depth depth;
  A_long filter;
  MapValues values;
};

// ---- The reference for any float position ---------------------------------------------------

// Base and fraction of any coordinate, as the float kernel's rules state them: a NaN lies far
// toward column 0 (u) or the top row (v), an infinity far on its own side, and the fraction of
// either is NaN (c − floor(c)).
Split SplitAny(float coordinate, bool is_row) {
  constexpr std::int64_t kFar = std::int64_t{1} << 40;
  if (std::isnan(coordinate)) return {is_row ? kFar : -kFar, coordinate - coordinate};
  if (std::isinf(coordinate)) return {coordinate > 0 ? kFar : -kFar, coordinate - coordinate};
  return SplitFinite(coordinate);
}

PF_PixelFloat PlainFloat(TestWorld<PF_PixelFloat>& input, const PF_PixelFloat& map, A_long filter,
                         A_long offset, bool premultiply) {
  return ReferenceFloatSplitBy(input, map, filter, offset, premultiply, SplitAny);
}

// ---- Random worlds --------------------------------------------------------------------------

class Randomness {
 public:
  explicit Randomness(std::uint32_t seed) : random_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  float Uniform(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random_);
  }
  float AnyFloat() {
    const std::uint32_t bits = random_();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // A normalised map position across an input `size` pixels long.
  float Position(MapValues values, A_long size) {
    const float n = static_cast<float>(size);
    switch (values) {
      case MapValues::kInRange:
        return Uniform(0.0f, 1.0f);
      case MapValues::kEdges: {
        const float i = static_cast<float>(Below(size + 5) - 2);
        const float near_edge[] = {(i + 0.5f) / n,  // a pixel centre
                                   i / n,           // a whole-number position
                                   std::nextafter(i / n, -1.0f),
                                   std::nextafter((i + 0.5f) / n, 2.0f),
                                   0.0f,
                                   1.0f,
                                   -0.0f,
                                   std::nextafter(1.0f, 0.0f),
                                   0.49999997f / n,
                                   std::numeric_limits<float>::denorm_min()};
        return near_edge[Below(10)];
      }
      case MapValues::kWild: {
        const float wild[] = {std::numeric_limits<float>::quiet_NaN(),
                              -std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              1e10f,
                              -1e10f,
                              3e38f,
                              0x1p23f / n + 0.25f,
                              -std::numeric_limits<float>::denorm_min(),
                              Uniform(-3.0f, 4.0f)};
        return Below(3) == 0 ? AnyFloat() : wild[Below(10)];
      }
    }
    return 0.0f;
  }

  // An 8 or 16-bit map code: in range up to full scale, at the edges, or anything the channel
  // holds.
  int Code(MapValues values, int full_scale, int channel_max) {
    switch (values) {
      case MapValues::kInRange:
        return Below(full_scale + 1);
      case MapValues::kEdges: {
        const int near_edge[] = {0, 1, full_scale - 1, full_scale, full_scale + 1, full_scale / 2};
        return near_edge[Below(6)];
      }
      case MapValues::kWild:
        return Below(channel_max + 1);
    }
    return 0;
  }

 private:
  std::mt19937 random_;
};

PF_PixelFloat InputPixel(Randomness& r, PF_PixelFloat, MapValues values) {
  if (values == MapValues::kWild && r.Below(20) == 0) {
    return {r.AnyFloat(), std::numeric_limits<float>::infinity(), r.Uniform(-2.0f, 2.0f),
            -std::numeric_limits<float>::quiet_NaN()};
  }
  return {r.Uniform(-0.5f, 2.0f), r.Uniform(-2.0f, 2.0f), r.Uniform(0.0f, 1.0f),
          r.Uniform(0.0f, 1000.0f)};
}

PF_Pixel InputPixel(Randomness& r, PF_Pixel, MapValues) {
  return {static_cast<A_u_char>(r.Below(256)), static_cast<A_u_char>(r.Below(256)),
          static_cast<A_u_char>(r.Below(256)), static_cast<A_u_char>(r.Below(256))};
}

PF_Pixel16 InputPixel(Randomness& r, PF_Pixel16, MapValues) {
  return {static_cast<A_u_short>(r.Below(65536)), static_cast<A_u_short>(r.Below(32769)),
          static_cast<A_u_short>(r.Below(65536)), static_cast<A_u_short>(r.Below(32769))};
}

PF_PixelFloat MapPixel(Randomness& r, PF_PixelFloat, MapValues values, A_long w, A_long h) {
  const float alpha = values == MapValues::kWild ? r.Position(values, 1) : r.Uniform(-1.0f, 2.0f);
  return {alpha, r.Position(values, w), r.Position(values, h), r.Uniform(0.0f, 1.0f)};
}

PF_Pixel MapPixel(Randomness& r, PF_Pixel, MapValues values, A_long, A_long) {
  return {static_cast<A_u_char>(r.Code(values, 255, 255)),
          static_cast<A_u_char>(r.Code(values, 255, 255)),
          static_cast<A_u_char>(r.Code(values, 255, 255)), static_cast<A_u_char>(r.Below(256))};
}

PF_Pixel16 MapPixel(Randomness& r, PF_Pixel16, MapValues values, A_long, A_long) {
  return {static_cast<A_u_short>(r.Code(values, 32768, 32768)),
          static_cast<A_u_short>(r.Code(values, 32768, 65535)),
          static_cast<A_u_short>(r.Code(values, 32768, 65535)),
          static_cast<A_u_short>(r.Below(65536))};
}

// ---- Comparing --------------------------------------------------------------------------------

bool Agree(const PF_PixelFloat& a, const PF_PixelFloat& b) {
  const float* x = &a.alpha;
  const float* y = &b.alpha;
  for (int i = 0; i < 4; ++i) {
    if (std::isnan(x[i]) && std::isnan(y[i])) continue;
    if (std::memcmp(x + i, y + i, sizeof(float)) != 0) return false;
  }
  return true;
}

template <typename Pixel>
bool Agree(const Pixel& a, const Pixel& b) {
  return SameBits(a, b);
}

template <typename Pixel>
std::string Describe(const Pixel& p) {
  std::ostringstream text;
  text.precision(9);
  text << +p.alpha << " " << +p.red << " " << +p.green << " " << +p.blue;
  return text.str();
}

PF_Pixel Reference(TestWorld<PF_Pixel>& input, const PF_Pixel& map, A_long, A_long offset,
                   bool premultiply) {
  return ReferenceBilinearInteger(input, map, offset, premultiply);
}

PF_Pixel16 Reference(TestWorld<PF_Pixel16>& input, const PF_Pixel16& map, A_long, A_long offset,
                     bool premultiply) {
  return ReferenceBilinearInteger(input, map, offset, premultiply);
}

PF_PixelFloat Reference(TestWorld<PF_PixelFloat>& input, const PF_PixelFloat& map, A_long filter,
                        A_long offset, bool premultiply) {
  return PlainFloat(input, map, filter, offset, premultiply);
}

// Every map pixel of every input shape, offset and premultiply setting; the first disagreement is
// reported with its inputs.
template <typename Pixel>
void ExpectAgreement(PF_Err (*pixel_function)(void*, A_long, A_long, Pixel*, Pixel*),
                     const AgreementCase& c) {
  Randomness r(static_cast<std::uint32_t>(1000 * static_cast<int>(c.depth) + 10 * c.filter +
                                          static_cast<int>(c.values)));
  long disagreements = 0;
  std::string first;
  for (const auto& shape : kInputShapes) {
    TestWorld<Pixel> input(shape[0], shape[1]);
    input.Fill([&](A_long, A_long) { return InputPixel(r, Pixel{}, c.values); });
    TestWorld<Pixel> map(kMapWidth, kMapHeight);
    map.Fill([&](A_long, A_long) { return MapPixel(r, Pixel{}, c.values, shape[0], shape[1]); });
    for (const A_long offset : {kHalfPixel, kNoOffset}) {
      for (const A_u_char premultiply : {A_u_char{0}, A_u_char{1}}) {
        RenderInfo info = MakeInfo(map.get(), input.get(), c.filter, offset, premultiply);
        for (A_long y = 0; y < kMapHeight; ++y) {
          for (A_long x = 0; x < kMapWidth; ++x) {
            Pixel out{};
            ASSERT_EQ(pixel_function(&info, x, y, nullptr, &out), PF_Err_NONE);
            const Pixel expected =
                Reference(input, map.at(x, y), c.filter, offset, premultiply != 0);
            if (Agree(out, expected)) continue;
            if (disagreements++ == 0) {
              first = "input " + std::to_string(shape[0]) + "x" + std::to_string(shape[1]) +
                      ", offset " + std::to_string(offset) + ", premultiply " +
                      std::to_string(premultiply) + ", map pixel (" + std::to_string(x) + ", " +
                      std::to_string(y) + ") = " + Describe(map.at(x, y)) + ": kernel gave " +
                      Describe(out) + ", reference " + Describe(expected);
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(disagreements, 0) << "first: " << first;
}

class ReferenceAgreement : public testing::TestWithParam<AgreementCase> {};

TEST_P(ReferenceAgreement, EveryPixelMatchesThePlainFormula) {
  const AgreementCase& c = GetParam();
  switch (c.depth) {
    case Depth::k8:
      ExpectAgreement<PF_Pixel>(FilterImage8, c);
      break;
    case Depth::k16:
      ExpectAgreement<PF_Pixel16>(FilterImage16, c);
      break;
    case Depth::kFloat:
      ExpectAgreement<PF_PixelFloat>(FilterImage32, c);
      break;
  }
}

std::vector<AgreementCase> AgreementCases() {
  std::vector<AgreementCase> cases;
  for (const MapValues values : {MapValues::kInRange, MapValues::kEdges, MapValues::kWild}) {
    cases.push_back({Depth::k8, kBilinear, values});
    cases.push_back({Depth::k16, kBilinear, values});
    for (const A_long filter : {kNearest, kBilinear, kBicubic, kLanczos6}) {
      cases.push_back({Depth::kFloat, filter, values});
    }
  }
  return cases;
}

std::string AgreementName(const testing::TestParamInfo<AgreementCase>& info) {
  const AgreementCase& c = info.param;
  const char* depth = c.depth == Depth::k8 ? "Depth8" : c.depth == Depth::k16 ? "Depth16" : "Float";
  const char* filter = c.filter == kNearest    ? "Nearest"
                       : c.filter == kBilinear ? "Bilinear"
                       : c.filter == kBicubic  ? "Bicubic"
                                               : "Lanczos6";
  const char* values = c.values == MapValues::kInRange ? "InRange"
                       : c.values == MapValues::kEdges ? "Edges"
                                                       : "Wild";
  return std::string(depth) + "_" + filter + "_" + values;
}

INSTANTIATE_TEST_SUITE_P(Kernels, ReferenceAgreement, testing::ValuesIn(AgreementCases()),
                         AgreementName);

}  // namespace
}  // namespace kernel_test
