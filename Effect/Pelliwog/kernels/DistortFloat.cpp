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

#include "LanczosWeights.h"
#include "PixelFunctions.h"
#include "PixelLanes.h"
#include "Sampling.h"

namespace pelliwog::kernels {
namespace {

// The input pixels a filter reads: kTaps columns × kTaps source rows, starting kFirst from the
// base position, each clamped by itself.
template <int kTaps, int kFirst>
class TapGrid {
 public:
  TapGrid(const PF_EffectWorld& input, std::int64_t base_u, std::int64_t base_v) {
    for (int k = 0; k < kTaps; ++k) {
      columns_[k] = ClampColumn(base_u + kFirst + k, input);
      rows_[k] = RowOf<PF_PixelFloat>(input, ClampStoredRow(base_v + kFirst + k, input));
    }
  }

  // Tap at column offset k and source row offset j, both counted from the first tap.
  PixelLanes At(int k, int j) const { return LanesOf(rows_[j][columns_[k]]); }

 private:
  A_long columns_[kTaps];
  const PF_PixelFloat* rows_[kTaps];
};

// The output pixel from filtered channels under the premultiply rule. With premultiply on, the
// filtered alpha lane is dropped unused: the output alpha is the map's.
PF_PixelFloat Output(const PixelLanes& filtered, const PF_PixelFloat& map, bool premultiply) {
  const float* c = filtered.lane;
  if (premultiply) return {map.alpha, c[1] * map.alpha, c[2] * map.alpha, c[3] * map.alpha};
  return {c[0], c[1], c[2], c[3]};
}

PF_PixelFloat Nearest(const PF_EffectWorld& input, float u, float v, const PF_PixelFloat& map,
                      bool premultiply) {
  // u + 0.5 is its own rounded step, even after the half-pixel offset took 0.5 away.
  const std::int64_t iu = SplitCoordinate(u + 0.5f, kNanColumnPosition).base;
  const std::int64_t iv = SplitCoordinate(v + 0.5f, kNanRowPosition).base;
  const PF_PixelFloat& p =
      PixelAt<PF_PixelFloat>(input, ClampColumn(iu, input), ClampStoredRow(iv, input));
  if (premultiply) return {map.alpha, p.red * map.alpha, p.green * map.alpha, p.blue * map.alpha};
  return p;
}

PF_PixelFloat Bilinear(const PF_EffectWorld& input, const AxisSplit& su, const AxisSplit& sv,
                       const PF_PixelFloat& map, bool premultiply) {
  const TapGrid<2, 0> taps(input, su.base, sv.base);
  const float fu = su.fraction;
  const float fv = sv.fraction;
  // Difference form, which rounds differently from the four-weight sum of the integer kernels.
  const PixelLanes l0 = (taps.At(1, 0) - taps.At(0, 0)) * fu + taps.At(0, 0);
  const PixelLanes l1 = (taps.At(1, 1) - taps.At(0, 1)) * fu + taps.At(0, 1);
  return Output((l1 - l0) * fv + l0, map, premultiply);
}

std::array<float, 4> CatmullRomWeights(float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return {(t2 - 0.5f * t3) - 0.5f * t, (1.5f * t3 - 2.5f * t2) + 1.0f,
          (2.0f * t2 - 1.5f * t3) + 0.5f * t, 0.5f * t3 - 0.5f * t2};
}

PF_PixelFloat Bicubic(const PF_EffectWorld& input, const AxisSplit& su, const AxisSplit& sv,
                      const PF_PixelFloat& map, bool premultiply) {
  const TapGrid<4, -1> taps(input, su.base, sv.base);
  const std::array<float, 4> wx = CatmullRomWeights(su.fraction);
  const std::array<float, 4> wy = CatmullRomWeights(sv.fraction);
  const auto row_sum = [&](int j) {
    return ((wx[0] * taps.At(0, j) + wx[1] * taps.At(1, j)) + wx[2] * taps.At(2, j)) +
           wx[3] * taps.At(3, j);
  };
  const PixelLanes result =
      ((wy[0] * row_sum(0) + wy[1] * row_sum(1)) + wy[2] * row_sum(2)) + wy[3] * row_sum(3);
  return Output(result, map, premultiply);
}

PF_PixelFloat Lanczos6(const PF_EffectWorld& input, const AxisSplit& su, const AxisSplit& sv,
                       const PF_PixelFloat& map, bool premultiply) {
  const TapGrid<6, -2> taps(input, su.base, sv.base);
  const std::array<float, 6> wx = lanczos_compute_weights(su.fraction);
  const std::array<float, 6> wy = lanczos_compute_weights(sv.fraction);
  // Both sums start from an explicit +0, which decides the sign of a zero result.
  PixelLanes result{};
  for (int j = 0; j < 6; ++j) {
    PixelLanes row_sum{};
    for (int k = 0; k < 6; ++k) row_sum = row_sum + wx[k] * taps.At(k, j);
    result = result + wy[j] * row_sum;
  }
  return Output(result, map, premultiply);
}

bool IsKnownFilter(A_long filter) { return filter >= kFilterNearest && filter <= kFilterLanczos6; }

PF_Err Distort(void* refcon, A_long x, A_long y, PF_PixelFloat* out) {
  const auto* info = static_cast<const RenderInfo*>(refcon);
  if (info == nullptr || !IsKnownFilter(info->filter)) return PF_Err_NONE;
  if (!CanDistort(*info, x, y)) {
    *out = PF_PixelFloat{};
    return PF_Err_NONE;
  }
  const PF_PixelFloat map = PixelAt<PF_PixelFloat>(*info->map_world, x, y);
  const PF_EffectWorld& input = *info->input_world;
  const bool premultiply = info->premultiply != 0;

  float u = map.red * static_cast<float>(input.width);
  float v = map.green * static_cast<float>(input.height);
  if (info->offset == kOffsetHalfPixel) {
    u = u - 0.5f;
    v = v - 0.5f;
  }

  if (info->filter == kFilterNearest) {
    *out = Nearest(input, u, v, map, premultiply);
    return PF_Err_NONE;
  }
  const AxisSplit su = SplitCoordinate(u, kNanColumnPosition);
  const AxisSplit sv = SplitCoordinate(v, kNanRowPosition);
  switch (info->filter) {
    case kFilterBilinear:
      *out = Bilinear(input, su, sv, map, premultiply);
      break;
    case kFilterBicubic:
      *out = Bicubic(input, su, sv, map, premultiply);
      break;
    case kFilterLanczos6:
      *out = Lanczos6(input, su, sv, map, premultiply);
      break;
  }
  return PF_Err_NONE;
}

}  // namespace
}  // namespace pelliwog::kernels

PF_Err FilterImage32(void* refcon, A_long x, A_long y, PF_PixelFloat* /*in*/, PF_PixelFloat* out) {
  return pelliwog::kernels::Distort(refcon, x, y, out);
}
