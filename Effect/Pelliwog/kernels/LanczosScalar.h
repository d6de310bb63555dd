// The Lanczos weights one tap at a time, with the scalar sine: the form for processors other than
// x86-64, whose vector lanes (LanczosTaps.h) take the same steps in the same order and give the
// same bits.
#pragma once

#include <array>

#include "SineScalar.h"

namespace pelliwog::kernels {

inline constexpr float kLanczosPi = 3.14159265358979323846f;
inline constexpr float kLanczosOneThird = 1.0f / 3.0f;  // a multiplication, never a division by 3
inline constexpr float kLanczosCutOff = 3.0f;

// The six weights from their raw values, normalised to sum to 1. One reciprocal, then six
// multiplications: dividing each weight by the sum rounds differently. A sum of 0, below 0 or NaN
// leaves the weights as they are.
inline std::array<float, 6> Normalised(const float* raw) {
  float sum = 0.0f;
  for (int i = 0; i < 6; ++i) sum = sum + raw[i];
  std::array<float, 6> weights;
  const float scale = sum > 0.0f ? 1.0f / sum : 1.0f;
  for (int i = 0; i < 6; ++i) weights[i] = sum > 0.0f ? raw[i] * scale : raw[i];
  return weights;
}

inline std::array<float, 6> ScalarLanczosWeights(float t) {
  float raw[6];
  for (int k = 0; k < 6; ++k) {
    const float d = t - static_cast<float>(k - 2);
    if (d == 0.0f) {  // ordered: a NaN distance goes on to the formula, which keeps it NaN
      raw[k] = 1.0f;
    } else if (d < -kLanczosCutOff || d > kLanczosCutOff) {
      raw[k] = 0.0f;
    } else {
      const float x = d * kLanczosPi;
      const float y = x * kLanczosOneThird;
      // The two quotients first, then their product.
      raw[k] = (sine::ScalarSine(y) / y) * (sine::ScalarSine(x) / x);
    }
  }
  return Normalised(raw);
}

}  // namespace pelliwog::kernels
