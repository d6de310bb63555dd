// Single-precision sines of four arguments at once on x86-64 vector lanes, with the bits of
// glibc's sinf: the steps of SineScalar.h, in two versions, as glibc has them. With fused
// multiply-adds in steps 3 and 4 on four doubles per AVX2 register where the processor has FMA and
// AVX2; with separate products and sums on two doubles per SSE2 register otherwise. Both give the
// scalar form's bits on every argument up to 9.5 (the exhaustive sine test checks all three
// against glibc's sinf), so the version is chosen by what the processor can run.
#pragma once

#include <emmintrin.h>
#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "ProcessorFeatures.h"
#include "SineScalar.h"

namespace pelliwog::kernels::sine {

// How four arguments are served. A NaN needs no care: it flows through the arithmetic and comes
// out as itself, quieted, which is what sinf returns.
struct LaneKinds {
  __m128 computed;  // the arguments computed on the lanes; 0 where sinf itself answers
  __m128 tiny;      // all ones where the result is the argument itself, untouched
  int to_library;   // bit k set where lane k goes to sinf (beyond 9.5, infinities)
};

inline LaneKinds Classify(__m128 y) {
  const __m128i magnitude =
      _mm_and_si128(_mm_castps_si128(y), _mm_set1_epi32(std::int32_t{0x7fffffff}));
  const __m128i beyond =
      _mm_andnot_si128(_mm_cmpgt_epi32(magnitude, _mm_set1_epi32(kInfinityBits)),
                       _mm_cmpgt_epi32(magnitude, _mm_set1_epi32(kComputedBits)));
  return {_mm_andnot_ps(_mm_castsi128_ps(beyond), y),
          _mm_castsi128_ps(_mm_cmplt_epi32(magnitude, _mm_set1_epi32(kTinyBits))),
          _mm_movemask_ps(_mm_castsi128_ps(beyond))};
}

// Tiny arguments are returned bitwise, so that they come back untouched even where denormals are
// flushed, and −0 stays −0.
inline __m128 Finish(__m128 y, const LaneKinds& kinds, __m128 computed) {
  __m128 sines = _mm_or_ps(_mm_and_ps(kinds.tiny, y), _mm_andnot_ps(kinds.tiny, computed));
  if (kinds.to_library != 0) {
    alignas(16) float lanes[4];
    alignas(16) float results[4];
    _mm_store_ps(lanes, y);
    _mm_store_ps(results, sines);
    for (int lane = 0; lane < 4; ++lane) {
      if (kinds.to_library & (1 << lane)) results[lane] = sinf(lanes[lane]);
    }
    sines = _mm_load_ps(results);
  }
  return sines;
}

// n from r = x × 2^24 × 2/π truncated, on 32-bit lanes.
inline __m128i QuadrantOf(__m128i truncated_r) {
  return _mm_srai_epi32(_mm_add_epi32(truncated_r, _mm_set1_epi32(0x800000)), 24);
}

// ---- Without fused multiply-adds: two doubles per SSE2 register ---------------------------

inline __m128d MulAddSse2(__m128d a, __m128d b, __m128d c) {
  return _mm_add_pd(_mm_mul_pd(a, b), c);  // two roundings
}

inline __m128 TwoSinesSse2(__m128d x) {
  const __m128i n = QuadrantOf(_mm_cvttpd_epi32(_mm_mul_pd(x, _mm_set1_pd(kTwoOverPiScaled))));
  const __m128d r = _mm_sub_pd(x, _mm_mul_pd(_mm_cvtepi32_pd(n), _mm_set1_pd(kHalfPi)));
  const __m128d r2 = _mm_mul_pd(r, r);

  const __m128d r3 = _mm_mul_pd(r, r2);
  const __m128d sine_tail = MulAddSse2(r2, _mm_set1_pd(kS3), _mm_set1_pd(kS2));
  const __m128d r5 = _mm_mul_pd(r3, r2);
  const __m128d sine_head = MulAddSse2(r3, _mm_set1_pd(kS1), r);
  const __m128d sine = MulAddSse2(r5, sine_tail, sine_head);

  const __m128d r4 = _mm_mul_pd(r2, r2);
  const __m128d cosine_tail = MulAddSse2(r2, _mm_set1_pd(kC4), _mm_set1_pd(kC3));
  const __m128d cosine_head = MulAddSse2(r2, _mm_set1_pd(kC1), _mm_set1_pd(kC0));
  const __m128d r6 = _mm_mul_pd(r4, r2);
  const __m128d cosine_middle = MulAddSse2(r4, _mm_set1_pd(kC2), cosine_head);
  const __m128d cosine = MulAddSse2(r6, cosine_tail, cosine_middle);

  // Quadrant lanes 0 and 1 widened to the two 64-bit lanes.
  const __m128i odd = _mm_srai_epi32(_mm_slli_epi32(n, 31), 31);
  const __m128d use_cosine = _mm_castsi128_pd(_mm_unpacklo_epi32(odd, odd));
  const __m128i negate = _mm_slli_epi32(_mm_and_si128(n, _mm_set1_epi32(2)), 30);
  const __m128d sign = _mm_castsi128_pd(_mm_unpacklo_epi32(_mm_setzero_si128(), negate));
  const __m128d chosen = _mm_or_pd(_mm_and_pd(use_cosine, cosine), _mm_andnot_pd(use_cosine, sine));
  return _mm_cvtpd_ps(_mm_xor_pd(chosen, sign));
}

inline __m128 FourSinesSse2(__m128 y) {
  const LaneKinds kinds = Classify(y);
  const __m128 low = TwoSinesSse2(_mm_cvtps_pd(kinds.computed));
  const __m128 high = TwoSinesSse2(_mm_cvtps_pd(_mm_movehl_ps(kinds.computed, kinds.computed)));
  return Finish(y, kinds, _mm_movelh_ps(low, high));
}

// ---- With fused multiply-adds: four doubles per AVX2 register ------------------------------

__attribute__((target("avx2,fma"))) inline __m128 FourSinesFma(__m128 y) {
  const LaneKinds kinds = Classify(y);
  const __m256d x = _mm256_cvtps_pd(kinds.computed);
  const __m128i n =
      QuadrantOf(_mm256_cvttpd_epi32(_mm256_mul_pd(x, _mm256_set1_pd(kTwoOverPiScaled))));
  const __m256d r = _mm256_fnmadd_pd(_mm256_cvtepi32_pd(n), _mm256_set1_pd(kHalfPi), x);
  const __m256d r2 = _mm256_mul_pd(r, r);

  const __m256d r3 = _mm256_mul_pd(r, r2);
  const __m256d sine_tail = _mm256_fmadd_pd(r2, _mm256_set1_pd(kS3), _mm256_set1_pd(kS2));
  const __m256d r5 = _mm256_mul_pd(r3, r2);
  const __m256d sine_head = _mm256_fmadd_pd(r3, _mm256_set1_pd(kS1), r);
  const __m256d sine = _mm256_fmadd_pd(r5, sine_tail, sine_head);

  const __m256d r4 = _mm256_mul_pd(r2, r2);
  const __m256d cosine_tail = _mm256_fmadd_pd(r2, _mm256_set1_pd(kC4), _mm256_set1_pd(kC3));
  const __m256d cosine_head = _mm256_fmadd_pd(r2, _mm256_set1_pd(kC1), _mm256_set1_pd(kC0));
  const __m256d r6 = _mm256_mul_pd(r4, r2);
  const __m256d cosine_middle = _mm256_fmadd_pd(r4, _mm256_set1_pd(kC2), cosine_head);
  const __m256d cosine = _mm256_fmadd_pd(r6, cosine_tail, cosine_middle);

  // Bit 0 of n moved to the sign bit, which is what the blend reads.
  const __m256i odd = _mm256_cvtepi32_epi64(_mm_slli_epi32(n, 31));
  const __m256i sign =
      _mm256_slli_epi64(_mm256_cvtepi32_epi64(_mm_and_si128(n, _mm_set1_epi32(2))), 62);
  const __m256d chosen = _mm256_blendv_pd(sine, cosine, _mm256_castsi256_pd(odd));
  return Finish(y, kinds, _mm256_cvtpd_ps(_mm256_xor_pd(chosen, _mm256_castsi256_pd(sign))));
}

// Whether this processor runs FourSinesFma.
inline bool HasFma() { return processor::HasAvx2AndFma(); }

}  // namespace pelliwog::kernels::sine
