// The prepared float distortion functions: FilterImage32 for a PreparedDistortion, one function
// per filter, offset and premultiply setting, for each instruction set. The arithmetic is
// FilterImage32's own (FloatFilters.h); what differs is how a pixel finds its taps.
//
// FilterImage32 holds base positions in 64-bit integers and clamps each tap in doubles, ready for
// any input size. Here the input is below 2^24 pixels a side (PrepareFilterImage32 sees to it), and
// positions stay in float:
// - A base position whose whole grid of taps lies inside the input (nearly every pixel of a real
//   map) reads its taps as one block: a first address, 16 bytes per column, one row per source row.
// - Any other reads a grid clamped in float, a maximum then a minimum per tap. floor(u) + k and
//   (H − 1 − k) − floor(v) are whole numbers, exact while within 2^24 of zero; beyond, rounding
//   keeps them beyond, on the same side, and every bound (0, W − 1, H − 1) lies below 2^24. A NaN
//   goes to the lower bound, column 0 and stored row 0, as FilterImage32 sends it.
#include <array>
#include <cstddef>
#include <cstdint>

#include "FloatFilters.h"
#include "FloatTaps.h"
#include "LanczosWeights.h"
#include "PreparedDistortion.h"
#include "PreparedFunctions.h"
#include "Sampling.h"

namespace pelliwog::kernels {
namespace {

constexpr std::ptrdiff_t kPixelBytes = sizeof(PF_PixelFloat);

// What the filters with a floor take from their traits: the grid (kTaps columns and rows from
// offset kFirst), the weights made from the fractions, and the arithmetic.
template <A_long kFilter>
struct FilterTraits;

template <>
struct FilterTraits<FILTER_BILINEAR> {
  static constexpr int kTaps = 2;
  static constexpr int kFirst = 0;
  using Weights = Float4;  // the fractions themselves
  static Weights WeightsOf(Float4 fraction) { return fraction; }
  template <class Taps>
  [[gnu::always_inline]] static PixelLanes Filtered(const Taps& taps, const Weights& fraction) {
    return Bilinear(taps, fraction);
  }
};

template <>
struct FilterTraits<FILTER_BICUBIC> {
  static constexpr int kTaps = 4;
  static constexpr int kFirst = -1;
  using Weights = Float4;
  static Weights WeightsOf(Float4 fraction) { return fraction; }
  template <class Taps>
  [[gnu::always_inline]] static PixelLanes Filtered(const Taps& taps, const Weights& fraction) {
    return Bicubic(taps, fraction);
  }
};

template <>
struct FilterTraits<FILTER_LANCZOS6> {
  static constexpr int kTaps = 6;
  static constexpr int kFirst = -2;
  using Weights = LanczosWeightPair;
  static Weights WeightsOf(Float4 fraction) {
    return LanczosWeightsOfBothAxes(fraction.Lane<0>(), fraction.Lane<1>());
  }
  template <class Taps>
  [[gnu::always_inline]] static PixelLanes Filtered(const Taps& taps, const Weights& weights) {
    return Lanczos6(taps, weights.x, weights.y);
  }
};

// u and v in lanes 0 and 1 (and 2 and 3): red × W and green × H, less the half pixel. Without the
// offset nothing is subtracted, where FilterImage32 subtracts 0: the same bits, since u and v are
// products, never signalling NaNs.
template <bool kHalfPixel>
[[gnu::always_inline]] inline Float4 PositionOf(Float4 map, const PreparedDistortion& p) {
  const Float4 uv = Shuffle<1, 2, 1, 2>(map) * Float4::Load(p.scale);
  return kHalfPixel ? uv - Float4::Broadcast(0.5f) : uv;
}

// The pixel nearest neighbour reads, as FilterImage32's NearestIndex finds it: column
// clamp(floor(u + 0.5), 0, W − 1) and source row clamp(floor(v + 0.5), 0, H − 1), clamped first so
// that a truncation is the floor, with v negated so that a NaN reaches stored row 0. The bounds
// are exact in float, and a maximum or minimum returns one of its operands as it is.
[[gnu::always_inline]] inline const char* NearestPixel(const PreparedDistortion& p, Float4 uv) {
  const Float4 position = (uv + Float4::Broadcast(0.5f)) ^ Float4::Lanes(0.0f, -0.0f, 0.0f, -0.0f);
  const Int4 index =
      TruncateToInt(Min(Max(position, Float4::Load(p.nearest_low)), Float4::Load(p.nearest_high)));
  const std::uint64_t both = LowTwoLanes(index);
  const auto column = static_cast<std::int32_t>(static_cast<std::uint32_t>(both));
  // −floor(v + 0.5), clamped: stored row H − 1 less that many rows.
  const auto rows_up = static_cast<std::int32_t>(static_cast<std::uint32_t>(both >> 32));
  return p.source_row_0 + static_cast<std::ptrdiff_t>(rows_up) * p.rowbytes +
         static_cast<std::ptrdiff_t>(column) * kPixelBytes;
}

// The grid of a base position that reaches past an edge, each column and row clamped in float.
template <int kTaps, int kFirst>
TapGrid<kTaps> ClampedGrid(const PreparedDistortion& p, Float4 whole) {
  const Float4 zero = Float4::Zero();
  const Float4 last_column = Float4::Broadcast(p.last[0]);
  const Float4 last_row = Float4::Broadcast(p.last[1]);
  const Float4 floor_u = BroadcastLane<0>(whole);
  const Float4 floor_v = BroadcastLane<1>(whole);
  std::int32_t columns[8];
  std::int32_t rows[8];
  for (int c = 0; c < kTaps; c += 4) {
    const Float4 steps = Float4::Lanes(kFirst + c, kFirst + c + 1, kFirst + c + 2, kFirst + c + 3);
    // Column floor(u) + k, stored row (H − 1 − k) − floor(v).
    TruncateToInt(Min(Max(floor_u + steps, zero), last_column)).Store(columns + c);
    TruncateToInt(Min(Max((last_row - steps) - floor_v, zero), last_row)).Store(rows + c);
  }
  TapGrid<kTaps> grid;
  for (int k = 0; k < kTaps; ++k) {
    grid.column_bytes[k] = static_cast<std::ptrdiff_t>(columns[k]) * kPixelBytes;
    grid.rows[k] = p.data + static_cast<std::ptrdiff_t>(rows[k]) * p.rowbytes;
  }
  return grid;
}

// Pixels whose taps reach past an edge are few: they take this path, kept out of the way of the
// others. The weights come by value, so that the common path keeps them in registers.
template <A_long kFilter>
[[gnu::noinline]] PixelLanes FilteredAtEdge(const PreparedDistortion& p, Float4 whole,
                                            typename FilterTraits<kFilter>::Weights w) {
  using Traits = FilterTraits<kFilter>;
  return Traits::Filtered(ClampedGrid<Traits::kTaps, Traits::kFirst>(p, whole), w);
}

template <A_long kFilter>
[[gnu::always_inline]] inline PixelLanes Filtered(const PreparedDistortion& p, Float4 whole,
                                                  Float4 fraction) {
  using Traits = FilterTraits<kFilter>;
  const typename Traits::Weights weights = Traits::WeightsOf(fraction);
  // The first tap's column and source row; beyond the int32 range, or NaN, INT32_MIN, which lies
  // outside every interior once taken unsigned.
  const std::uint64_t first = LowTwoLanes(TruncateToInt(whole) + Int4::Broadcast(Traits::kFirst));
  const auto column = static_cast<std::uint32_t>(first);
  const auto row = static_cast<std::uint32_t>(first >> 32);
  if (__builtin_expect(column < p.interior_columns && row < p.interior_rows, 1)) {
    const InteriorTaps taps{p.source_row_0 - static_cast<std::ptrdiff_t>(row) * p.rowbytes +
                                static_cast<std::ptrdiff_t>(column) * kPixelBytes,
                            p.rowbytes};
    return Traits::Filtered(taps, weights);
  }
  return FilteredAtEdge<kFilter>(p, whole, weights);
}

template <class Isa, A_long kFilter, bool kHalfPixel, bool kPremultiply>
[[gnu::always_inline]] inline PF_Err DistortPrepared(void* refcon, A_long x, A_long y,
                                                     PF_PixelFloat* out) {
  const auto* prepared = static_cast<const PreparedDistortion*>(refcon);
  if (prepared == nullptr) return PF_Err_NONE;
  const PreparedDistortion& p = *prepared;
  if (static_cast<std::uint32_t>(x) >= p.map_width ||
      static_cast<std::uint32_t>(y) >= p.map_height) {
    *out = PF_PixelFloat{};
    return PF_Err_NONE;
  }
  const Float4 map = Float4::Load(
      reinterpret_cast<const float*>(p.map_data + static_cast<std::ptrdiff_t>(y) * p.map_rowbytes +
                                     static_cast<std::ptrdiff_t>(x) * kPixelBytes));
  const Float4 uv = PositionOf<kHalfPixel>(map, p);
  PixelLanes filtered;
  if constexpr (kFilter == FILTER_NEAREST) {
    const char* pixel = NearestPixel(p, uv);
    if constexpr (!kPremultiply) {
      *out = *reinterpret_cast<const PF_PixelFloat*>(pixel);
      return PF_Err_NONE;
    }
    filtered = LanesAt(pixel);
  } else {
    const Float4 whole = Isa::Floor(uv);
    filtered = Filtered<kFilter>(p, whole, uv - whole);
  }
  Store(kPremultiply ? Premultiplied(filtered, map) : filtered, out);
  return PF_Err_NONE;
}

template <A_long kFilter, bool kHalfPixel, bool kPremultiply>
PF_Err DistortBaseline(void* refcon, A_long x, A_long y, PF_PixelFloat* /*in*/,
                       PF_PixelFloat* out) {
  return DistortPrepared<BaselineFloor, kFilter, kHalfPixel, kPremultiply>(refcon, x, y, out);
}

#if defined(__x86_64__)
template <A_long kFilter, bool kHalfPixel, bool kPremultiply>
__attribute__((target("sse4.1"))) PF_Err DistortSse41(void* refcon, A_long x, A_long y,
                                                      PF_PixelFloat* /*in*/, PF_PixelFloat* out) {
  return DistortPrepared<Sse41Floor, kFilter, kHalfPixel, kPremultiply>(refcon, x, y, out);
}
#endif

template <A_long kFilter, bool kHalfPixel, bool kPremultiply>
PixelFunction<PF_PixelFloat> FunctionFor(InstructionSet set) {
#if defined(__x86_64__)
  if (set != InstructionSet::kBaseline) return DistortSse41<kFilter, kHalfPixel, kPremultiply>;
#else
  static_cast<void>(set);
#endif
  return DistortBaseline<kFilter, kHalfPixel, kPremultiply>;
}

template <A_long kFilter>
PixelFunction<PF_PixelFloat> FunctionFor(InstructionSet set, bool half_pixel, bool premultiply) {
  if (half_pixel) {
    return premultiply ? FunctionFor<kFilter, true, true>(set)
                       : FunctionFor<kFilter, true, false>(set);
  }
  return premultiply ? FunctionFor<kFilter, false, true>(set)
                     : FunctionFor<kFilter, false, false>(set);
}

}  // namespace

PixelFunction<PF_PixelFloat> PreparedFloatFunction(InstructionSet set, A_long filter,
                                                   bool half_pixel, bool premultiply) {
  switch (filter) {
    case FILTER_NEAREST:
      return FunctionFor<FILTER_NEAREST>(set, half_pixel, premultiply);
    case FILTER_BILINEAR:
      return FunctionFor<FILTER_BILINEAR>(set, half_pixel, premultiply);
    case FILTER_BICUBIC:
      return FunctionFor<FILTER_BICUBIC>(set, half_pixel, premultiply);
    case FILTER_LANCZOS6:
      return FunctionFor<FILTER_LANCZOS6>(set, half_pixel, premultiply);
  }
  return nullptr;
}

}  // namespace pelliwog::kernels
