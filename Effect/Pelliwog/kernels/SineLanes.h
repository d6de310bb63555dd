// Single-precision sines of four arguments at once with exactly the bits of glibc's sinf (2.28
// and later) on x86-64, for the Lanczos weights.
//
// glibc computes sinf in double precision. For |y| < 120 it:
//   1. widens y to the double x;
//   2. takes the quadrant n = ((int32)(x × 2^24 × 2/π) + 2^23) >> 24, x ÷ (π/2) rounded half up;
//   3. reduces r = x − n × π/2;
//   4. evaluates a sine polynomial in r for even n, a cosine polynomial for odd n, and negates the
//      result when n & 2 (glibc negates r or the cosine coefficients instead; both polynomials are
//      odd or even to the last bit, so the bits are the same);
//   5. rounds the double to float.
// Below 2^-12 it returns y itself; a NaN comes back quieted. glibc builds this twice and binds one
// per process: with fused multiply-adds in steps 3 and 4 when the processor has FMA and AVX2,
// with separate products and sums otherwise. The two agree on every float of magnitude up to 9.5,
// which covers every argument of the Lanczos weights (at most 3π); the exhaustive sine test checks
// both versions below against the platform's sinf over that whole range. So the version here is
// chosen by what the processor can run, and arguments beyond 9.5 go to sinf itself.
#pragma once

#include <emmintrin.h>
#include <immintrin.h>

#include <cmath>
#include <cstdint>

namespace pelliwog::kernels::sine_lanes {

// glibc's constants (its __sincosf_table).
constexpr double kTwoOverPiScaled = 0x1.45f306dc9c883p+23;  // 2/π × 2^24
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kS1 = -0x1.555545995a603p-3;
constexpr double kS2 = 0x1.1107605230bc4p-7;
constexpr double kS3 = -0x1.994eb3774cf24p-13;
constexpr double kC0 = 0x1.0p+0;
constexpr double kC1 = -0x1.ffffffd0c621cp-2;
constexpr double kC2 = 0x1.55553e1068f19p-5;
constexpr double kC3 = -0x1.6c087e89a359dp-10;
constexpr double kC4 = 0x1.99343027bf8c3p-16;

// Magnitudes as float bit patterns.
constexpr std::int32_t kTinyBits = 0x39800000;        // 2^-12: below it, sinf(y) is y
constexpr std::int32_t kLanesLimitBits = 0x41180000;  // 9.5: up to here, both versions agree
constexpr std::int32_t kInfinityBits = 0x7f800000;    // above it, the NaNs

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
                       _mm_cmpgt_epi32(magnitude, _mm_set1_epi32(kLanesLimitBits)));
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
inline bool HasFma() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }

}  // namespace pelliwog::kernels::sine_lanes
