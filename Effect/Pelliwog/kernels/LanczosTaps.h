// The float side of the Lanczos weights, shared by both builds of their sines (vector or C
// library). The six taps are computed side by side: lanes 0-3 of one register hold taps −2 … +1,
// lanes 0-1 of a second taps +2 and +3. Every lane goes through the scalar formula's operations in
// its order.
#pragma once

#include <emmintrin.h>

#include <array>

namespace pelliwog::kernels {

inline constexpr float kLanczosPi = 3.14159265358979323846f;
inline constexpr float kLanczosOneThird = 1.0f / 3.0f;  // a multiplication, never a division by 3
inline constexpr float kLanczosCutOff = 3.0f;

// Four taps at distances d.
struct TapLanes {
  __m128 at_zero;  // d == 0: weight exactly 1
  __m128 beyond;   // d < −3 or d > 3: weight 0
  __m128 x;        // d × π where the formula applies, π elsewhere (never 0, never divided by)
  __m128 y;        // x × one third
};

inline TapLanes TapsAt(__m128 d) {
  // Ordered comparisons: a NaN distance is neither 0 nor beyond the cut-off, and goes on to the
  // formula, which keeps it NaN.
  const __m128 at_zero = _mm_cmpeq_ps(d, _mm_setzero_ps());
  const __m128 beyond = _mm_or_ps(_mm_cmplt_ps(d, _mm_set1_ps(-kLanczosCutOff)),
                                  _mm_cmpgt_ps(d, _mm_set1_ps(kLanczosCutOff)));
  const __m128 cut = _mm_or_ps(at_zero, beyond);
  const __m128 formula_d = _mm_or_ps(_mm_andnot_ps(cut, d), _mm_and_ps(cut, _mm_set1_ps(1.0f)));
  const __m128 x = _mm_mul_ps(formula_d, _mm_set1_ps(kLanczosPi));
  return {at_zero, beyond, x, _mm_mul_ps(x, _mm_set1_ps(kLanczosOneThird))};
}

struct SixTaps {
  TapLanes low;   // taps −2, −1, 0, +1
  TapLanes high;  // taps +2, +3 in lanes 0 and 1 (lanes 2 and 3 repeat them)
};

// d = t − offset for every tap.
inline SixTaps SixTapsOf(float t) {
  const __m128 fraction = _mm_set1_ps(t);
  return {TapsAt(_mm_sub_ps(fraction, _mm_setr_ps(-2.0f, -1.0f, 0.0f, 1.0f))),
          TapsAt(_mm_sub_ps(fraction, _mm_setr_ps(2.0f, 3.0f, 2.0f, 3.0f)))};
}

// The arguments of the last four sines: x and y of taps +2 and +3.
inline __m128 HighArguments(const SixTaps& taps) { return _mm_movelh_ps(taps.high.x, taps.high.y); }

inline __m128 WeightsOf(const TapLanes& taps, __m128 sine_x, __m128 sine_y) {
  // The two quotients first, then their product.
  const __m128 formula = _mm_mul_ps(_mm_div_ps(sine_y, taps.y), _mm_div_ps(sine_x, taps.x));
  const __m128 one = _mm_and_ps(taps.at_zero, _mm_set1_ps(1.0f));
  return _mm_or_ps(one, _mm_andnot_ps(_mm_or_ps(taps.at_zero, taps.beyond), formula));
}

// The six weights from the sines of the low taps' x and y and of HighArguments, normalised.
inline std::array<float, 6> WeightsFromSines(const SixTaps& taps, __m128 sine_low_x,
                                             __m128 sine_low_y, __m128 sine_high) {
  alignas(16) float weights[8];
  _mm_store_ps(weights, WeightsOf(taps.low, sine_low_x, sine_low_y));
  _mm_store_ps(weights + 4, WeightsOf(taps.high, sine_high, _mm_movehl_ps(sine_high, sine_high)));
  float sum = 0.0f;
  for (int i = 0; i < 6; ++i) sum = sum + weights[i];
  std::array<float, 6> result;
  // One reciprocal, then six multiplications: dividing each weight by the sum rounds differently.
  // A sum of 0, below 0 or NaN leaves the weights as they are.
  const float scale = sum > 0.0f ? 1.0f / sum : 1.0f;
  for (int i = 0; i < 6; ++i) result[i] = sum > 0.0f ? weights[i] * scale : weights[i];
  return result;
}

}  // namespace pelliwog::kernels
