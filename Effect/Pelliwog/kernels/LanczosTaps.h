// The Lanczos weights on x86-64 vector lanes, with the lane sines of SineLanes.h, in the versions
// SSE2 and AVX2 with fused multiply-adds. The six taps are computed side by side: lanes 0-3 of one
// register hold taps −2 … +1, lanes 0-1 of a second taps +2 and +3. Every lane goes through the
// operations of the scalar form (LanczosScalar.h) in its order.
#pragma once

#include <emmintrin.h>

#include <array>

#include "LanczosScalar.h"
#include "LanczosWeights.h"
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

// ---- Both axes at once ----------------------------------------------------------------------

// The weights of a pixel's two fractions, as two calls of the one-axis form give them, lane for
// lane: taps −2 … +1 of fu in one register and of fv in a second, taps +2 and +3 of both in a
// third, so that twelve taps take three groups rather than four; then both sums, reciprocals and
// scalings side by side, fu's in lane 0 and fv's in lane 1, each lane in the one-axis order.
template <__m128 (*kSines)(__m128)>
[[gnu::always_inline]] inline LanczosWeightPair BothAxesFrom(float fu, float fv) {
  const __m128 low_offsets = _mm_setr_ps(-2.0f, -1.0f, 0.0f, 1.0f);
  const TapLanes low_u = TapsAt(_mm_sub_ps(_mm_set1_ps(fu), low_offsets));
  const TapLanes low_v = TapsAt(_mm_sub_ps(_mm_set1_ps(fv), low_offsets));
  const TapLanes high = TapsAt(_mm_sub_ps(_mm_setr_ps(fu, fu, fv, fv), _mm_setr_ps(2, 3, 2, 3)));
  const __m128 u = WeightsOf(low_u, kSines(low_u.x), kSines(low_u.y));  // fu's taps −2 … +1
  const __m128 v = WeightsOf(low_v, kSines(low_v.x), kSines(low_v.y));  // fv's taps −2 … +1
  const __m128 h = WeightsOf(high, kSines(high.x), kSines(high.y));     // +2, +3 of fu, of fv

  // Tap k of both axes in lanes 0 and 1 of w[k].
  const __m128 taps_01 = _mm_unpacklo_ps(u, v);
  const __m128 taps_23 = _mm_unpackhi_ps(u, v);
  const __m128 taps_45 = _mm_shuffle_ps(h, h, _MM_SHUFFLE(3, 1, 2, 0));
  const __m128 w[6] = {taps_01, _mm_movehl_ps(taps_01, taps_01),
                       taps_23, _mm_movehl_ps(taps_23, taps_23),
                       taps_45, _mm_movehl_ps(taps_45, taps_45)};
  __m128 sum = _mm_setzero_ps();  // from +0, tap by tap, as Normalised adds
  for (const __m128 weight : w) sum = _mm_add_ps(sum, weight);
  // Where a sum is positive, every weight × (1 ÷ sum); elsewhere the weights as they are.
  const __m128 positive = _mm_cmpgt_ps(sum, _mm_setzero_ps());
  const __m128 reciprocal = _mm_div_ps(_mm_set1_ps(1.0f), sum);
  const __m128 scale =
      _mm_or_ps(_mm_and_ps(positive, reciprocal), _mm_andnot_ps(positive, _mm_set1_ps(1.0f)));
  const __m128 scale_u = _mm_shuffle_ps(scale, scale, _MM_SHUFFLE(0, 0, 0, 0));
  const __m128 scale_v = _mm_shuffle_ps(scale, scale, _MM_SHUFFLE(1, 1, 1, 1));
  const __m128 positive_u = _mm_shuffle_ps(positive, positive, _MM_SHUFFLE(0, 0, 0, 0));
  const __m128 positive_v = _mm_shuffle_ps(positive, positive, _MM_SHUFFLE(1, 1, 1, 1));
  const __m128 scale_h = _mm_shuffle_ps(scale, scale, _MM_SHUFFLE(1, 1, 0, 0));
  const __m128 positive_h = _mm_shuffle_ps(positive, positive, _MM_SHUFFLE(1, 1, 0, 0));
  const auto scaled = [](__m128 weights, __m128 factor, __m128 where) {
    return _mm_or_ps(_mm_and_ps(where, _mm_mul_ps(weights, factor)), _mm_andnot_ps(where, weights));
  };
  alignas(16) float lanes[12];
  _mm_store_ps(lanes, scaled(u, scale_u, positive_u));
  _mm_store_ps(lanes + 4, scaled(v, scale_v, positive_v));
  _mm_store_ps(lanes + 8, scaled(h, scale_h, positive_h));
  return {{lanes[0], lanes[1], lanes[2], lanes[3], lanes[8], lanes[9]},
          {lanes[4], lanes[5], lanes[6], lanes[7], lanes[10], lanes[11]}};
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

inline LanczosWeightPair BothAxesSse2(float fu, float fv) {
  return BothAxesFrom<sine::FourSinesSse2>(fu, fv);
}

__attribute__((target("avx2,fma"))) inline LanczosWeightPair BothAxesFma(float fu, float fv) {
  return BothAxesFrom<sine::FourSinesFma>(fu, fv);
}

}  // namespace pelliwog::kernels
