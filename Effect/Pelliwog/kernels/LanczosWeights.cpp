#include "LanczosWeights.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kOneThird = 1.0f / 3.0f;  // applied as a multiplication, never as a division by 3
constexpr float kCutOff = 3.0f;

float LanczosWeight(float d) {
  // Ordered comparisons: a NaN distance is neither 0 nor beyond the cut-off, and goes on to the
  // formula, which keeps it NaN.
  if (d == 0.0f) return 1.0f;
  if (d < -kCutOff || d > kCutOff) return 0.0f;
  const float x = d * kPi;
  const float y = x * kOneThird;
  return (sinf(y) / y) * (sinf(x) / x);
}

}  // namespace

std::array<float, 6> lanczos_compute_weights(float t) {
  std::array<float, 6> weights;
  float sum = 0.0f;
  for (int k = 0; k < 6; ++k) {
    const float offset = static_cast<float>(k - 2);
    weights[k] = LanczosWeight(t - offset);
    sum = sum + weights[k];
  }
  if (sum > 0.0f) {
    // One reciprocal, then six multiplications: dividing each weight by the sum rounds differently.
    const float reciprocal = 1.0f / sum;
    for (float& weight : weights) weight = weight * reciprocal;
  }
  return weights;
}
