// The six weights of the Lanczos filter of order 3 used by the float kernel's Lanczos6 mode.
#pragma once

#include <array>

// Element k belongs to the tap at offset k − 2 from the base position (taps −2 … +3), for the
// fraction t of a source position. Each weight is sinc(d) × sinc(d ÷ 3) at distance d = t − offset,
// exactly 1 at d = 0 and 0 beyond |d| > 3; the six are normalised to sum to 1 when their sum is
// positive, and returned as they stand otherwise (NaN for a NaN t, zeros when every tap is beyond
// distance 3).
std::array<float, 6> lanczos_compute_weights(float t);

namespace pelliwog::kernels {

// The weights of both axes of a source position, for its fractions fu and fv: the bits of
// lanczos_compute_weights(fu) and lanczos_compute_weights(fv), in one pass.
struct LanczosWeightPair {
  std::array<float, 6> x;  // fu's
  std::array<float, 6> y;  // fv's
};

LanczosWeightPair LanczosWeightsOfBothAxes(float fu, float fv);

}  // namespace pelliwog::kernels
