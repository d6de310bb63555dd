// The bilinear arithmetic of the 8 and 16-bit kernels, shared by FilterImage8 and FilterImage16 and
// by their prepared forms (DistortIntegerPrepared.cpp): from the map pixel and the input's rows to
// the output pixel.
//
// An 8 or 16-bit map bounds the source position: red and green decode to [0, 65535 × 2^-15], so u
// lies in [−0.5, 2W) and v in [−0.5, 2H), below 2^32. Within those bounds the floor, the fraction
// and the clamps take a few integer steps, where the float kernel must be ready for NaN, infinities
// and any magnitude. No value here is ever NaN, so the compiler may order operands as it likes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "PixelLanes.h"
#include "QuotientsBy255.h"
#include "Sampling.h"

namespace pelliwog::kernels {

// What the taps need of the input world: the same for every pixel of a render.
struct InputRows {
  const char* source_row_0;  // stored row H − 1, where source row 0 starts
  std::ptrdiff_t rowbytes;
  std::uint32_t width;
  std::uint32_t height;
};

template <typename Pixel>
inline InputRows RowsOf(const PF_EffectWorld& input) {
  return {reinterpret_cast<const char*>(RowOf<Pixel>(input, input.height - 1)), input.rowbytes,
          static_cast<std::uint32_t>(input.width), static_cast<std::uint32_t>(input.height)};
}

// The two taps of an axis, clamp(floor, 0, size − 1) and clamp(floor + 1, 0, size − 1), with the
// floor taken unsigned: −1 + 1 wraps to 0, and INT32_MIN + 1 lies above every size.
struct TapPair {
  std::uint32_t first;
  std::uint32_t second;
};

inline TapPair ClampedTaps(std::uint32_t floor, std::uint32_t n) {
  const std::uint32_t next = floor + 1;
  const std::uint32_t up_to_n = next < n ? next : n;
  return {up_to_n - (up_to_n != 0), next < n - 1 ? next : n - 1};
}

// What the depths decode differently. Red and green come in lanes 0 and 1, to be multiplied by the
// scale into u and v.
struct Depth8 {
  using Pixel = PF_Pixel;
  // u = (red ÷ 255.0) × W.
  static Float4 RedGreen(const PF_Pixel& map) {
    return Float4::Lanes(kQuotientsBy255[map.red], kQuotientsBy255[map.green], 0.0f, 0.0f);
  }
  static Float4 Scale(Int4 size) { return ToFloat(size); }
  static float PremultiplyFactor(const PF_Pixel& map) { return kQuotientsBy255[map.alpha]; }
};

struct Depth16 {
  using Pixel = PF_Pixel16;
  // u = (red × 2^-15) × W, computed as red × (W × 2^-15): both scalings by 2^-15 are exact, so the
  // product is the same and is rounded once, and the scaling leaves the map pixel's path.
  static Float4 RedGreen(const PF_Pixel16& map) { return WidenTwoWords(&map.red); }
  static Float4 Scale(Int4 size) { return ToFloat(size) * Float4::Broadcast(0x1p-15f); }
  static float PremultiplyFactor(const PF_Pixel16& map) {
    return static_cast<float>(map.alpha) * 0x1p-15f;
  }
};

// floor(u) and floor(v) as int32 in lanes 0 and 1, and the fractions u − floor(u), v − floor(v),
// for u and v in [−0.5, 2^32). Truncation is the floor except on [−0.5, 0), where the floor is −1.
// From 2^31 on, truncation gives INT32_MIN, which the clamps take as lying past every tap; the
// fraction there is 0, as it is for every float from 2^23 on.
struct BoundedSplit {
  Int4 whole;
  Float4 fraction;
};

inline BoundedSplit SplitBounded(Float4 uv) {
  const Int4 minus_one_below_zero = AsInt(uv < Float4::Zero());
  const Int4 whole = TruncateToInt(uv) + minus_one_below_zero;
  const Mask4 below_2_31 = uv < Float4::Lanes(0x1p31f, 0x1p31f, 0.0f, 0.0f);
  return {whole, KeepWhere(below_2_31, uv - ToFloat(whole))};
}

// Source rows count from the bottom: source row j is stored row H − 1 − j, j rows above source
// row 0.
template <typename Pixel>
const Pixel* SourceRow(const char* source_row_0, std::uint32_t j, std::ptrdiff_t rowbytes) {
  return reinterpret_cast<const Pixel*>(source_row_0 - static_cast<std::ptrdiff_t>(j) * rowbytes);
}

// The taps of rows r0 and r1, each row's two side by side in one register: P00 and P10, P01 and
// P11.
struct TapRows {
  PackedPair r0;
  PackedPair r1;
};

// Inside the input, where 0 ≤ floor(u) < W − 1 and 0 ≤ floor(v) < H − 1, the two taps of a row are
// neighbours, read with one load, and row r1 lies one row above r0. At an edge each axis clamps by
// itself: a clamped column's pixel serves twice, a clamped row serves as both rows. The floors
// come unsigned, −1 and INT32_MIN lying above every size.
template <typename Pixel>
[[gnu::always_inline]] inline TapRows ReadTaps(const InputRows& input, std::uint32_t floor_u,
                                               std::uint32_t floor_v) {
  using Pair = PixelPair<Pixel>;
  const bool columns_inside = floor_u < input.width - 1;
  if (__builtin_expect(columns_inside && floor_v < input.height - 1, 1)) {
    const Pixel* r0 = SourceRow<Pixel>(input.source_row_0, floor_v, input.rowbytes);
    const Pixel* r1 = SourceRow<Pixel>(reinterpret_cast<const char*>(r0), 1, input.rowbytes);
    return {Pair::Neighbours(r0 + floor_u), Pair::Neighbours(r1 + floor_u)};
  }
  const TapPair rows = ClampedTaps(floor_v, input.height);
  const Pixel* r0 = SourceRow<Pixel>(input.source_row_0, rows.first, input.rowbytes);
  const Pixel* r1 = SourceRow<Pixel>(input.source_row_0, rows.second, input.rowbytes);
  if (columns_inside) return {Pair::Neighbours(r0 + floor_u), Pair::Neighbours(r1 + floor_u)};
  const std::uint32_t column = ClampedTaps(floor_u, input.width).first;
  return {Pair::Twice(r0 + column), Pair::Twice(r1 + column)};
}

// The split of a source position: floor(u) and floor(v), taken unsigned (see ReadTaps), and the
// fractions fu = u − floor(u), fv = v − floor(v).
struct PositionSplit {
  std::uint32_t floor_u;
  std::uint32_t floor_v;
  float fu;
  float fv;
};

inline PositionSplit SplitOf(const BoundedSplit& split) {
  const std::uint64_t floors = LowTwoLanes(split.whole);
  return {static_cast<std::uint32_t>(floors), static_cast<std::uint32_t>(floors >> 32),
          split.fraction.Lane<0>(), split.fraction.Lane<1>()};
}

// The weighted sum of the four taps on the vector lanes every processor has, each weight in every
// lane: w00 = a × b, w10 = a × fu, w01 = b × fv, w11 = fv × fu, with a = 1 − fv and b = 1 − fu.
// Row r0's two taps first, then the P01 term, then the P11 term.
template <typename Pixel>
struct PortableSum {
  static Float4 Of(const TapRows& rows, float fu_value, float fv_value) {
    const Float4 one = Float4::Broadcast(1.0f);
    const Float4 fu = Float4::Broadcast(fu_value);
    const Float4 fv = Float4::Broadcast(fv_value);
    const Float4 b = one - fu;
    const Float4 a = one - fv;
    const LanesOfTwo p0 = PixelPair<Pixel>::Lanes(rows.r0);  // P00, P10
    const LanesOfTwo p1 = PixelPair<Pixel>::Lanes(rows.r1);  // P01, P11
    return ((p0.first * (a * b) + p0.second * (a * fu)) + p1.first * (b * fv)) +
           p1.second * (fv * fu);
  }
};

// The output pixel from its taps and fractions: their weighted sum and the store. `Sum` gives the
// weighted sum on the instruction set at hand. The premultiply choice is a template argument, made
// once before the arithmetic, so that the path without it keeps nothing of the map pixel to the
// end.
template <typename Depth, bool kPremultiply, typename Sum>
[[gnu::always_inline]] inline void BilinearFromTaps(const typename Depth::Pixel& map,
                                                    const TapRows& rows, float fu, float fv,
                                                    typename Depth::Pixel* out) {
  const Float4 sum = Sum::Of(rows, fu, fv);

  // Every sum is finite and below 65535 × (65535 × 2^-15) < 2^17, whatever the 16-bit input and
  // premultiply factor, so truncating it to int32 is always defined. At 8 bits it lies in
  // [0, 256), as the 8-bit store requires: no term is negative, a + fv and b + fu exceed 1 by
  // 2^-25 at most, and rounding the weights, the products and the sums adds less than 2^-21 more,
  // so a sum stays below 255 × (1 + 2^-21) < 255.001; the premultiply factor is at most 1.
  if (kPremultiply) {
    StoreTruncated(sum * Float4::Broadcast(Depth::PremultiplyFactor(map)), out);
    out->alpha = map.alpha;
  } else {
    StoreTruncated(sum, out);
  }
}

// The output pixel from the source position's split: its taps, then BilinearFromTaps.
template <typename Depth, bool kPremultiply, typename Sum>
[[gnu::always_inline]] inline void BilinearFromSplit(const typename Depth::Pixel& map,
                                                     const InputRows& input,
                                                     const PositionSplit& split,
                                                     typename Depth::Pixel* out) {
  const TapRows rows = ReadTaps<typename Depth::Pixel>(input, split.floor_u, split.floor_v);
  BilinearFromTaps<Depth, kPremultiply, Sum>(map, rows, split.fu, split.fv, out);
}

// The output pixel of one map pixel: u = R × scale_u, v = G × scale_v (lanes 0 and 1 of `scale`),
// less the half-pixel offset, split into floors and fractions, then BilinearFromSplit.
template <typename Depth, bool kPremultiply, typename Sum>
[[gnu::always_inline]] inline void BilinearPixel(const typename Depth::Pixel& map,
                                                 const InputRows& input, Float4 scale,
                                                 A_long offset, typename Depth::Pixel* out) {
  const BoundedSplit split = SplitBounded(SourcePosition(Depth::RedGreen(map), scale, offset));
  BilinearFromSplit<Depth, kPremultiply, Sum>(map, input, SplitOf(split), out);
}

}  // namespace pelliwog::kernels
