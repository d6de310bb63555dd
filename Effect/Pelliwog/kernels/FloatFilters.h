// The arithmetic of the float filters, over taps already read: shared by FilterImage32 and the
// prepared float pixel functions, which find their taps differently (DistortFloatPrepared.h).
//
// `Taps` is any type with `PixelLanes At(int k, int j) const`: the input pixel k columns right of
// and j source rows above the first tap of the filter's grid, clamped to the input.
//
// Every sum and product is written in the formulas' order, operands included: where both operands
// are NaNs, the left one's NaN comes out (PixelLanes).
#pragma once

#include <array>

#include "PixelLanes.h"
#include "VectorLanes.h"

namespace pelliwog::kernels {

// 2 × 2 taps at offsets 0, +1, in difference form, which rounds differently from the four-weight
// sum of the integer kernels. fu and fv in lanes 0 and 1 of `fraction`.
template <class Taps>
[[gnu::always_inline]] inline PixelLanes Bilinear(const Taps& taps, Float4 fraction) {
  const Float4 fu = BroadcastLane<0>(fraction);
  const Float4 fv = BroadcastLane<1>(fraction);
  const PixelLanes l0 = (taps.At(1, 0) - taps.At(0, 0)) * fu + taps.At(0, 0);
  const PixelLanes l1 = (taps.At(1, 1) - taps.At(0, 1)) * fu + taps.At(0, 1);
  return (l1 - l0) * fv + l0;
}

// Four weights per axis: fu's in lane 0, fv's in lane 1.
struct CubicWeights {
  Float4 w[4];  // w(−1), w(0), w(+1), w(+2)
};

// Catmull–Rom weights (a = −0.5) for both axes at once, not normalised. A NaN fraction makes every
// weight that NaN, so the order of these operations decides no NaN.
[[gnu::always_inline]] inline CubicWeights CatmullRomWeights(Float4 t) {
  const auto times = [](float c, Float4 x) { return Float4::Broadcast(c) * x; };
  const Float4 t2 = t * t;
  const Float4 t3 = t2 * t;
  return {{(t2 - times(0.5f, t3)) - times(0.5f, t),
           (times(1.5f, t3) - times(2.5f, t2)) + Float4::Broadcast(1.0f),
           (times(2.0f, t2) - times(1.5f, t3)) + times(0.5f, t),
           times(0.5f, t3) - times(0.5f, t2)}};
}

// 4 × 4 taps at offsets −1 … +2: each source row summed over its columns, then the rows.
template <class Taps>
[[gnu::always_inline]] inline PixelLanes Bicubic(const Taps& taps, Float4 fraction) {
  const CubicWeights w = CatmullRomWeights(fraction);
  const Float4 wx[4] = {BroadcastLane<0>(w.w[0]), BroadcastLane<0>(w.w[1]),
                        BroadcastLane<0>(w.w[2]), BroadcastLane<0>(w.w[3])};
  const Float4 wy[4] = {BroadcastLane<1>(w.w[0]), BroadcastLane<1>(w.w[1]),
                        BroadcastLane<1>(w.w[2]), BroadcastLane<1>(w.w[3])};
  const auto row_sum = [&](int j) {
    return ((wx[0] * taps.At(0, j) + wx[1] * taps.At(1, j)) + wx[2] * taps.At(2, j)) +
           wx[3] * taps.At(3, j);
  };
  return ((wy[0] * row_sum(0) + wy[1] * row_sum(1)) + wy[2] * row_sum(2)) + wy[3] * row_sum(3);
}

// 6 × 6 taps at offsets −2 … +3 with the Lanczos weights of each axis. Both sums start from an
// explicit +0, which decides the sign of a zero result.
template <class Taps>
[[gnu::always_inline]] inline PixelLanes Lanczos6(const Taps& taps, const std::array<float, 6>& wx,
                                                  const std::array<float, 6>& wy) {
  PixelLanes result = PixelLanes::Zero();
  for (int j = 0; j < 6; ++j) {
    PixelLanes row_sum = PixelLanes::Zero();
    for (int k = 0; k < 6; ++k) row_sum = row_sum + wx[k] * taps.At(k, j);
    result = result + wy[j] * row_sum;
  }
  return result;
}

}  // namespace pelliwog::kernels
