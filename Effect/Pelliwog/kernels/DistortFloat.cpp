// FilterImage32: distortion at float depth, with the filter chosen in RenderInfo::filter.
//
//   1 nearest   the pixel at floor(u + 0.5), floor(v + 0.5), copied whole
//   2 bilinear  2 × 2 taps at offsets 0, +1; linear interpolation in difference form
//   3 bicubic   4 × 4 taps at offsets −1 … +2; Catmull–Rom (a = −0.5), weights not normalised
//   4 lanczos6  6 × 6 taps at offsets −2 … +3; Lanczos of order 3, normalised weights
//
// Any other filter value writes nothing. Channels are neither normalised nor clamped: negative
// values, overshoot, infinities and NaN pass through as the arithmetic makes them.
#include <array>
#include <cstddef>

#include "LanczosWeights.h"
#include "PixelFunctions.h"
#include "PixelLanes.h"
#include "Sampling.h"

namespace pelliwog::kernels {
namespace {

// The input pixels a filter reads: kTaps columns × kTaps source rows, starting kFirst from the
// base position, each clamped by itself. Columns are kept as byte offsets and rows as addresses,
// so that reading a tap is one load.
template <int kTaps, int kFirst>
class TapGrid {
 public:
  TapGrid(const PF_EffectWorld& input, const TapBase& base) {
    for (int k = 0; k < kTaps; ++k) {
      column_bytes_[k] = static_cast<std::ptrdiff_t>(ClampColumn(base.column + kFirst + k, input)) *
                         static_cast<std::ptrdiff_t>(sizeof(PF_PixelFloat));
      rows_[k] = reinterpret_cast<const char*>(
          RowOf<PF_PixelFloat>(input, ClampStoredRow(base.row + kFirst + k, input)));
    }
  }

  // Tap at column offset k and source row offset j, both counted from the first tap.
  PixelLanes At(int k, int j) const {
    return LanesOf(*reinterpret_cast<const PF_PixelFloat*>(rows_[j] + column_bytes_[k]));
  }

 private:
  std::ptrdiff_t column_bytes_[kTaps];
  const char* rows_[kTaps];
};

// The output pixel from filtered channels under the premultiply rule. With premultiply on, the
// filtered alpha lane is dropped unused: the output alpha is the map's.
void Output(PixelLanes filtered, float map_alpha, bool premultiply, PF_PixelFloat* out) {
  if (premultiply) {
    Store(WithAlpha(filtered * map_alpha, map_alpha), out);
  } else {
    Store(filtered, out);
  }
}

void Nearest(const PF_EffectWorld& input, Float4 uv, float map_alpha, bool premultiply,
             PF_PixelFloat* out) {
  const PixelIndex index = NearestIndex(uv, SizeLanes(input));
  const PF_PixelFloat& p = PixelAt<PF_PixelFloat>(input, index.column, index.stored_row);
  if (premultiply) {
    Store(WithAlpha(LanesOf(p) * map_alpha, map_alpha), out);
  } else {
    *out = p;
  }
}

void Bilinear(const PF_EffectWorld& input, Float4 uv, float map_alpha, bool premultiply,
              PF_PixelFloat* out) {
  const SourceSplit split = SplitPosition(uv);
  const TapGrid<2, 0> taps(input, HeldBase<0, 1>(split.whole, SizeLanes(input)));
  const Float4 fu = BroadcastLane<0>(split.fraction);
  const Float4 fv = BroadcastLane<1>(split.fraction);
  // Difference form, which rounds differently from the four-weight sum of the integer kernels.
  const PixelLanes l0 = (taps.At(1, 0) - taps.At(0, 0)) * fu + taps.At(0, 0);
  const PixelLanes l1 = (taps.At(1, 1) - taps.At(0, 1)) * fu + taps.At(0, 1);
  Output((l1 - l0) * fv + l0, map_alpha, premultiply, out);
}

// Four weights per axis: fu's in lane 0, fv's in lane 1.
struct CubicWeights {
  Float4 w[4];  // w(−1), w(0), w(+1), w(+2)
};

// Catmull–Rom weights for both axes at once.
CubicWeights CatmullRomWeights(Float4 t) {
  const auto times = [](float c, Float4 x) { return Float4::Broadcast(c) * x; };
  const Float4 t2 = t * t;
  const Float4 t3 = t2 * t;
  return {{(t2 - times(0.5f, t3)) - times(0.5f, t),
           (times(1.5f, t3) - times(2.5f, t2)) + Float4::Broadcast(1.0f),
           (times(2.0f, t2) - times(1.5f, t3)) + times(0.5f, t),
           times(0.5f, t3) - times(0.5f, t2)}};
}

void Bicubic(const PF_EffectWorld& input, Float4 uv, float map_alpha, bool premultiply,
             PF_PixelFloat* out) {
  const SourceSplit split = SplitPosition(uv);
  const TapGrid<4, -1> taps(input, HeldBase<-1, 2>(split.whole, SizeLanes(input)));
  const CubicWeights w = CatmullRomWeights(split.fraction);
  const Float4 wx[4] = {BroadcastLane<0>(w.w[0]), BroadcastLane<0>(w.w[1]),
                        BroadcastLane<0>(w.w[2]), BroadcastLane<0>(w.w[3])};
  const Float4 wy[4] = {BroadcastLane<1>(w.w[0]), BroadcastLane<1>(w.w[1]),
                        BroadcastLane<1>(w.w[2]), BroadcastLane<1>(w.w[3])};
  const auto row_sum = [&](int j) {
    return ((wx[0] * taps.At(0, j) + wx[1] * taps.At(1, j)) + wx[2] * taps.At(2, j)) +
           wx[3] * taps.At(3, j);
  };
  const PixelLanes result =
      ((wy[0] * row_sum(0) + wy[1] * row_sum(1)) + wy[2] * row_sum(2)) + wy[3] * row_sum(3);
  Output(result, map_alpha, premultiply, out);
}

void Lanczos6(const PF_EffectWorld& input, Float4 uv, float map_alpha, bool premultiply,
              PF_PixelFloat* out) {
  const SourceSplit split = SplitPosition(uv);
  const TapGrid<6, -2> taps(input, HeldBase<-2, 3>(split.whole, SizeLanes(input)));
  const std::array<float, 6> wx = lanczos_compute_weights(split.fu());
  const std::array<float, 6> wy = lanczos_compute_weights(split.fv());
  // Both sums start from an explicit +0, which decides the sign of a zero result.
  PixelLanes result{Float4::Zero()};
  for (int j = 0; j < 6; ++j) {
    PixelLanes row_sum{Float4::Zero()};
    for (int k = 0; k < 6; ++k) row_sum = row_sum + wx[k] * taps.At(k, j);
    result = result + wy[j] * row_sum;
  }
  Output(result, map_alpha, premultiply, out);
}

using Filter = void (*)(const PF_EffectWorld& input, Float4 uv, float map_alpha, bool premultiply,
                        PF_PixelFloat* out);

// The steps every filter shares: the call contract, the map pixel, the source position. Each
// filter gets a function of its own, which the pixel function jumps to: a nearest-neighbour pixel
// then saves no more registers than nearest neighbour needs.
template <Filter kFilter>
[[gnu::noinline]] PF_Err Distort(const RenderInfo& info, A_long x, A_long y, PF_PixelFloat* out) {
  if (!CanDistort(info, x, y)) {
    *out = PF_PixelFloat{};
    return PF_Err_NONE;
  }
  const PF_PixelFloat& map = PixelAt<PF_PixelFloat>(*info.map_world, x, y);
  const PF_EffectWorld& input = *info.input_world;
  kFilter(input, SourcePositionOf(LanesOf(map), SizeLanes(input), info.offset), map.alpha,
          info.premultiply != 0, out);
  return PF_Err_NONE;
}

}  // namespace
}  // namespace pelliwog::kernels

PF_Err FilterImage32(void* refcon, A_long x, A_long y, PF_PixelFloat* /*in*/, PF_PixelFloat* out) {
  namespace k = pelliwog::kernels;
  const auto* info = static_cast<const RenderInfo*>(refcon);
  if (info == nullptr) return PF_Err_NONE;
  switch (info->filter) {
    case k::kFilterNearest:
      return k::Distort<k::Nearest>(*info, x, y, out);
    case k::kFilterBilinear:
      return k::Distort<k::Bilinear>(*info, x, y, out);
    case k::kFilterBicubic:
      return k::Distort<k::Bicubic>(*info, x, y, out);
    case k::kFilterLanczos6:
      return k::Distort<k::Lanczos6>(*info, x, y, out);
  }
  return PF_Err_NONE;  // an unknown filter writes nothing
}
