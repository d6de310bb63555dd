// The Lanczos weights on x86-64 vector lanes, with the lane sines of SineLanes.h, in the versions
// SSE2 and AVX2 with fused multiply-adds. The six taps are computed side by side: lanes 0-3 of one
// register hold taps −2 … +1, lanes 0-1 of a second taps +2 and +3. Every lane goes through the
// operations of the scalar form (LanczosScalar.h) in its order.
#pragma once

#include <emmintrin.h>

#include <array>

#include "LanczosScalar.h"
#include "SineLanes.h"

namespace pelliwog::kernels {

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
  alignas(16) float raw[8];
  _mm_store_ps(raw, WeightsOf(taps.low, sine_low_x, sine_low_y));
  _mm_store_ps(raw + 4, WeightsOf(taps.high, sine_high, _mm_movehl_ps(sine_high, sine_high)));
  return Normalised(raw);
}

inline std::array<float, 6> WeightsSse2(float t) {
  const SixTaps taps = SixTapsOf(t);
  return WeightsFromSines(taps, sine::FourSinesSse2(taps.low.x), sine::FourSinesSse2(taps.low.y),
                          sine::FourSinesSse2(HighArguments(taps)));
}

__attribute__((target("avx2,fma"))) inline std::array<float, 6> WeightsFma(float t) {
  const SixTaps taps = SixTapsOf(t);
  return WeightsFromSines(taps, sine::FourSinesFma(taps.low.x), sine::FourSinesFma(taps.low.y),
                          sine::FourSinesFma(HighArguments(taps)));
}

}  // namespace pelliwog::kernels
