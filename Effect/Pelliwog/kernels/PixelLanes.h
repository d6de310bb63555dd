// The four channels of a pixel, as floats, carried together through a filter in one SSE2
// register. Each lane goes through exactly the operations that one channel's formula gives, in
// the same order, and an SSE2 lane rounds as the scalar operation does, so the results are those
// of filtering channel by channel.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "AE_Effect.h"

namespace pelliwog::kernels {

struct PixelLanes {
  __m128 v;  // alpha, red, green, blue: the order of the host's pixels in memory
};

inline PixelLanes LanesOf(const PF_PixelFloat& p) {
  return {_mm_loadu_ps(reinterpret_cast<const float*>(&p))};
}

// Two integer pixels side by side in one register: a pixel and its right neighbour, read with one
// load, or one pixel twice. Their channels widen together, and convert exactly: every 8 and 16-bit
// value is a float.
struct LanesOfTwo {
  PixelLanes first, second;
};

template <typename Pixel>
struct PixelPair;

template <>
struct PixelPair<PF_Pixel> {  // in the low 8 bytes
  static __m128i Neighbours(const PF_Pixel* first) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(first));
  }
  static __m128i Twice(const PF_Pixel* pixel) {
    std::int32_t bytes;
    std::memcpy(&bytes, pixel, sizeof bytes);
    const __m128i once = _mm_cvtsi32_si128(bytes);
    return _mm_unpacklo_epi32(once, once);
  }
  static LanesOfTwo Lanes(__m128i pair) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i words = _mm_unpacklo_epi8(pair, zero);
    return {{_mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero))},
            {_mm_cvtepi32_ps(_mm_unpackhi_epi16(words, zero))}};
  }
};

template <>
struct PixelPair<PF_Pixel16> {  // in all 16 bytes
  static __m128i Neighbours(const PF_Pixel16* first) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
  }
  static __m128i Twice(const PF_Pixel16* pixel) {
    const __m128i once = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel));
    return _mm_unpacklo_epi64(once, once);
  }
  static LanesOfTwo Lanes(__m128i pair) {
    const __m128i zero = _mm_setzero_si128();
    return {{_mm_cvtepi32_ps(_mm_unpacklo_epi16(pair, zero))},
            {_mm_cvtepi32_ps(_mm_unpackhi_epi16(pair, zero))}};
  }
};

inline void Store(const PixelLanes& lanes, PF_PixelFloat* out) {
  _mm_storeu_ps(reinterpret_cast<float*>(out), lanes.v);
}

// Each lane truncated toward zero to a signed 32-bit integer, of which the channel keeps the low
// 8 or 16 bits. Callers pass only finite values within the int32 range; at 8 bits, only values in
// [0, 256), whose truncations the saturating packs keep as they are.
inline void StoreTruncated(const PixelLanes& lanes, PF_Pixel* out) {
  const __m128i truncated = _mm_cvttps_epi32(lanes.v);
  const __m128i words = _mm_packs_epi32(truncated, truncated);
  const std::int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
  std::memcpy(out, &bytes, sizeof bytes);
}

inline void StoreTruncated(const PixelLanes& lanes, PF_Pixel16* out) {
  // Sign-extending the low 16 bits lets the saturating pack keep them as they are.
  const __m128i low_words = _mm_srai_epi32(_mm_slli_epi32(_mm_cvttps_epi32(lanes.v), 16), 16);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(low_words, low_words));
}

// The same value in every lane.
inline __m128 Broadcast(float value) { return _mm_set1_ps(value); }

// Lane `lane` of `v` in every lane.
template <int kLane>
inline __m128 BroadcastLane(__m128 v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(kLane, kLane, kLane, kLane));
}

inline PixelLanes operator+(const PixelLanes& a, const PixelLanes& b) {
  return {_mm_add_ps(a.v, b.v)};
}

inline PixelLanes operator-(const PixelLanes& a, const PixelLanes& b) {
  return {_mm_sub_ps(a.v, b.v)};
}

// A weight in every lane.
inline PixelLanes operator*(const PixelLanes& a, __m128 weight) {
  return {_mm_mul_ps(a.v, weight)};
}

inline PixelLanes operator*(__m128 weight, const PixelLanes& a) { return a * weight; }

inline PixelLanes operator*(const PixelLanes& a, float weight) { return a * Broadcast(weight); }

inline PixelLanes operator*(float weight, const PixelLanes& a) { return a * Broadcast(weight); }

// With alpha in lane 0 replaced by `alpha`: the output alpha under premultiply.
inline PixelLanes WithAlpha(const PixelLanes& lanes, float alpha) {
  return {_mm_move_ss(lanes.v, _mm_set_ss(alpha))};
}

}  // namespace pelliwog::kernels
