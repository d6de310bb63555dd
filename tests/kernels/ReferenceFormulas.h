// The kernels' formulas written out again, plainly and apart from the kernel sources: the expected
// values of cases whose result is a computed float. Positions go through double and 64-bit
// integers here (the kernels use float and saturation), so only finite coordinates are accepted.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "TestWorld.h"

namespace kernel_test {

// The input pixel at source column i and source row j (rows count from the bottom), clamped.
template <typename Pixel>
const Pixel& SourceTap(TestWorld<Pixel>& input, std::int64_t i, std::int64_t j) {
  const std::int64_t w = input.width();
  const std::int64_t h = input.height();
  const std::int64_t column = std::clamp<std::int64_t>(i, 0, w - 1);
  const std::int64_t stored_row = std::clamp<std::int64_t>(h - 1 - j, 0, h - 1);
  return input.at(static_cast<A_long>(column), static_cast<A_long>(stored_row));
}

struct Split {
  std::int64_t whole;
  float fraction;
};

// Positions beyond ±2^40 are outside every test world, so they are held at that bound; their
// fraction is 0 all the same (every float that large is a whole number).
inline Split SplitFinite(float coordinate) {
  const double far = 0x1p40;
  const double whole = std::floor(static_cast<double>(coordinate));
  if (std::abs(whole) > far) return {static_cast<std::int64_t>(std::copysign(far, whole)), 0.0f};
  const auto position = static_cast<std::int64_t>(whole);
  return {position, coordinate - static_cast<float>(position)};
}

// ---- 8 and 16 bits: bilinear as a four-weight sum, truncated -------------------------------

inline float Normalised(A_u_char value) { return static_cast<float>(value) / 255.0f; }
inline float Normalised(A_u_short value) { return static_cast<float>(value) / 32768.0f; }

template <typename Pixel>
Pixel ReferenceBilinearInteger(TestWorld<Pixel>& input, const Pixel& map, A_long offset,
                               bool premultiply) {
  using Channel = decltype(Pixel::red);
  float u = Normalised(map.red) * static_cast<float>(input.width());
  float v = Normalised(map.green) * static_cast<float>(input.height());
  if (offset == kHalfPixel) {
    u -= 0.5f;
    v -= 0.5f;
  }
  const Split su = SplitFinite(u);
  const Split sv = SplitFinite(v);
  const Pixel& p00 = SourceTap(input, su.whole, sv.whole);
  const Pixel& p10 = SourceTap(input, su.whole + 1, sv.whole);
  const Pixel& p01 = SourceTap(input, su.whole, sv.whole + 1);
  const Pixel& p11 = SourceTap(input, su.whole + 1, sv.whole + 1);
  const float a = 1.0f - sv.fraction;
  const float b = 1.0f - su.fraction;
  const float w00 = a * b;
  const float w10 = a * su.fraction;
  const float w01 = b * sv.fraction;
  const float w11 = sv.fraction * su.fraction;
  const auto sum = [&](Channel Pixel::*c) {
    float s = static_cast<float>(p00.*c) * w00;
    s += static_cast<float>(p10.*c) * w10;
    s += static_cast<float>(p01.*c) * w01;
    s += static_cast<float>(p11.*c) * w11;
    return s;
  };
  const auto store = [](float s) { return static_cast<Channel>(static_cast<std::int32_t>(s)); };
  if (premultiply) {
    const float a_map = Normalised(map.alpha);
    return {map.alpha, store(sum(&Pixel::red) * a_map), store(sum(&Pixel::green) * a_map),
            store(sum(&Pixel::blue) * a_map)};
  }
  return {store(sum(&Pixel::alpha)), store(sum(&Pixel::red)), store(sum(&Pixel::green)),
          store(sum(&Pixel::blue))};
}

// ---- Float: the four filters ---------------------------------------------------------------

inline std::array<float, 4> ReferenceCatmullRom(float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  std::array<float, 4> w;
  w[0] = (t2 - 0.5f * t3) - 0.5f * t;
  w[1] = (1.5f * t3 - 2.5f * t2) + 1.0f;
  w[2] = (2.0f * t2 - 1.5f * t3) + 0.5f * t;
  w[3] = 0.5f * t3 - 0.5f * t2;
  return w;
}

// With the C library's sinf: glibc's on Linux, where these tests run, and so the bits the module's
// own sine gives on every platform (tests/sine holds it to them).
inline std::array<float, 6> ReferenceLanczos(float t) {
  const float pi = 3.1415927f;
  const float third = 0.33333334f;
  std::array<float, 6> w;
  float sum = 0.0f;
  for (int i = -2; i <= 3; ++i) {
    const float d = t - static_cast<float>(i);
    float weight;
    if (d == 0.0f) {
      weight = 1.0f;
    } else if (d < -3.0f || d > 3.0f) {
      weight = 0.0f;
    } else {
      const float x = d * pi;
      const float y = x * third;
      const float sinc_y = sinf(y) / y;
      const float sinc_x = sinf(x) / x;
      weight = sinc_y * sinc_x;
    }
    w[i + 2] = weight;
    sum += weight;
  }
  if (sum > 0.0f) {
    const float r = 1.0f / sum;
    for (float& weight : w) weight *= r;
  }
  return w;
}

// Separable filter with first tap offset `first` and the given weights: row sums over columns,
// then the sum of the weighted rows, each sum starting from `start` (Lanczos starts from an
// explicit 0; Catmull-Rom starts from its first product).
template <std::size_t N>
float SeparableSum(TestWorld<PF_PixelFloat>& input, const Split& su, const Split& sv, int first,
                   const std::array<float, N>& wx, const std::array<float, N>& wy,
                   float PF_PixelFloat::*c, bool from_zero) {
  const auto accumulate = [&](auto term) {
    float s = from_zero ? 0.0f + term(0) : term(0);
    for (std::size_t k = 1; k < N; ++k) s += term(k);
    return s;
  };
  return accumulate([&](std::size_t j) {
    const float row = accumulate([&](std::size_t k) {
      return wx[k] * (SourceTap(input, su.whole + first + static_cast<int>(k),
                                sv.whole + first + static_cast<int>(j)).*
                      c);
    });
    return wy[j] * row;
  });
}

// `split(coordinate, is_row)` gives a coordinate's base and fraction.
template <typename SplitCoordinate>
PF_PixelFloat ReferenceFloatSplitBy(TestWorld<PF_PixelFloat>& input, const PF_PixelFloat& map,
                                    A_long filter, A_long offset, bool premultiply,
                                    SplitCoordinate split) {
  float u = map.red * static_cast<float>(input.width());
  float v = map.green * static_cast<float>(input.height());
  if (offset == kHalfPixel) {
    u -= 0.5f;
    v -= 0.5f;
  }
  using Channel = float PF_PixelFloat::*;
  const auto pixel_of = [&](auto filtered) -> PF_PixelFloat {
    if (premultiply) {
      return {map.alpha, filtered(&PF_PixelFloat::red) * map.alpha,
              filtered(&PF_PixelFloat::green) * map.alpha,
              filtered(&PF_PixelFloat::blue) * map.alpha};
    }
    return {filtered(&PF_PixelFloat::alpha), filtered(&PF_PixelFloat::red),
            filtered(&PF_PixelFloat::green), filtered(&PF_PixelFloat::blue)};
  };
  if (filter == kNearest) {
    const PF_PixelFloat& p =
        SourceTap(input, split(u + 0.5f, false).whole, split(v + 0.5f, true).whole);
    if (!premultiply) return p;
    return pixel_of([&](Channel c) { return p.*c; });
  }
  const Split su = split(u, false);
  const Split sv = split(v, true);
  if (filter == kBilinear) {
    return pixel_of([&](Channel c) {
      const float p00 = SourceTap(input, su.whole, sv.whole).*c;
      const float p10 = SourceTap(input, su.whole + 1, sv.whole).*c;
      const float p01 = SourceTap(input, su.whole, sv.whole + 1).*c;
      const float p11 = SourceTap(input, su.whole + 1, sv.whole + 1).*c;
      const float l0 = (p10 - p00) * su.fraction + p00;
      const float l1 = (p11 - p01) * su.fraction + p01;
      return (l1 - l0) * sv.fraction + l0;
    });
  }
  if (filter == kBicubic) {
    const auto wx = ReferenceCatmullRom(su.fraction);
    const auto wy = ReferenceCatmullRom(sv.fraction);
    return pixel_of(
        [&](Channel c) { return SeparableSum(input, su, sv, -1, wx, wy, c, /*from_zero=*/false); });
  }
  const auto wx = ReferenceLanczos(su.fraction);
  const auto wy = ReferenceLanczos(sv.fraction);
  return pixel_of(
      [&](Channel c) { return SeparableSum(input, su, sv, -2, wx, wy, c, /*from_zero=*/true); });
}

inline PF_PixelFloat ReferenceFloat(TestWorld<PF_PixelFloat>& input, const PF_PixelFloat& map,
                                    A_long filter, A_long offset, bool premultiply) {
  return ReferenceFloatSplitBy(input, map, filter, offset, premultiply,
                               [](float coordinate, bool) { return SplitFinite(coordinate); });
}

}  // namespace kernel_test
