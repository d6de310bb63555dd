// Small vector values for the pixel functions: four floats (Float4), four 32-bit integers (Int4),
// two doubles (Double2) and a four-lane comparison result (Mask4), with the operations the kernels
// need. Each operation holds its few lines per instruction set side by side: SSE2 on x86-64, NEON
// on arm64. The code that uses these types never sees an intrinsic.
//
// Every lane rounds as the scalar IEEE operation does, on both instruction sets: +, −, ×, ÷ and
// the conversions between integers and floating point are the same instructions in kind. Where the
// two instruction sets differ (floor, out-of-range truncation, minimum and maximum with NaN,
// narrowing), the operation gives one exact result, said at the operation, and both forms give it.
//
// The results are the same bits on both processors for every input, except the sign and payload
// of a NaN that an operation makes anew (x86-64 makes a negative NaN, arm64 a positive one), and
// of a NaN that an operation meets together with a signalling NaN (x86-64 keeps its first
// operand's, arm64 the signalling one's).
//
// Where both operands of an addition or multiplication are NaNs, both processors return the first
// operand's. Compilers take + and × as commutative and may swap their operands, so the operators
// below leave the order to the compiler, and AddInOrder and MulInOrder issue the instruction with
// the operands as written: code whose NaN payloads are promised uses those.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__SSE2__)
#define PELLIWOG_LANES_SSE2 1
#include <emmintrin.h>
#elif defined(__aarch64__) && defined(__ARM_NEON)
#define PELLIWOG_LANES_NEON 1
#include <arm_neon.h>
#else
#error "The pixel functions have vector lanes for x86-64 (SSE2) and arm64 (NEON) only"
#endif

namespace pelliwog::kernels {

struct Mask4 {  // all ones in a lane where the comparison holds, all zeros elsewhere
#if PELLIWOG_LANES_SSE2
  __m128 m;
#else
  uint32x4_t m;
#endif
};

struct Int4 {
#if PELLIWOG_LANES_SSE2
  __m128i v;
#else
  int32x4_t v;
#endif

  static Int4 Broadcast(std::int32_t value) {
#if PELLIWOG_LANES_SSE2
    return {_mm_set1_epi32(value)};
#else
    return {vdupq_n_s32(value)};
#endif
  }

  // first[0] and first[1] in lanes 0 and 1, 0 in lanes 2 and 3.
  static Int4 LoadTwo(const std::int32_t* first) {
#if PELLIWOG_LANES_SSE2
    return {_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first))};
#else
    return {vcombine_s32(vld1_s32(first), vdup_n_s32(0))};
#endif
  }

  template <int kLane>
  std::int32_t Lane() const {
#if PELLIWOG_LANES_SSE2
    return _mm_cvtsi128_si32(_mm_shuffle_epi32(v, _MM_SHUFFLE(kLane, kLane, kLane, kLane)));
#else
    return vgetq_lane_s32(v, kLane);
#endif
  }

  void Store(std::int32_t* four) const {
#if PELLIWOG_LANES_SSE2
    _mm_storeu_si128(reinterpret_cast<__m128i*>(four), v);
#else
    vst1q_s32(four, v);
#endif
  }
};

inline Int4 operator+(Int4 a, Int4 b) {
#if PELLIWOG_LANES_SSE2
  return {_mm_add_epi32(a.v, b.v)};
#else
  return {vaddq_s32(a.v, b.v)};
#endif
}

inline Int4 operator-(Int4 a, Int4 b) {
#if PELLIWOG_LANES_SSE2
  return {_mm_sub_epi32(a.v, b.v)};
#else
  return {vsubq_s32(a.v, b.v)};
#endif
}

// Lanes 0 and 1 as one 64-bit value, lane 0 in its low half.
inline std::uint64_t LowTwoLanes(Int4 x) {
#if PELLIWOG_LANES_SSE2
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(x.v));
#else
  return vgetq_lane_u64(vreinterpretq_u64_s32(x.v), 0);
#endif
}

// −1 where the mask holds, 0 elsewhere.
inline Int4 AsInt(Mask4 mask) {
#if PELLIWOG_LANES_SSE2
  return {_mm_castps_si128(mask.m)};
#else
  return {vreinterpretq_s32_u32(mask.m)};
#endif
}

struct Float4 {
#if PELLIWOG_LANES_SSE2
  __m128 v;
#else
  float32x4_t v;
#endif

  static Float4 Zero() {
#if PELLIWOG_LANES_SSE2
    return {_mm_setzero_ps()};
#else
    return {vdupq_n_f32(0.0f)};
#endif
  }

  static Float4 Broadcast(float value) {
#if PELLIWOG_LANES_SSE2
    return {_mm_set1_ps(value)};
#else
    return {vdupq_n_f32(value)};
#endif
  }

  static Float4 Lanes(float lane0, float lane1, float lane2, float lane3) {
#if PELLIWOG_LANES_SSE2
    return {_mm_setr_ps(lane0, lane1, lane2, lane3)};
#else
    const float lanes[4] = {lane0, lane1, lane2, lane3};
    return {vld1q_f32(lanes)};
#endif
  }

  static Float4 Load(const float* four) {
#if PELLIWOG_LANES_SSE2
    return {_mm_loadu_ps(four)};
#else
    return {vld1q_f32(four)};
#endif
  }

  void Store(float* four) const {
#if PELLIWOG_LANES_SSE2
    _mm_storeu_ps(four, v);
#else
    vst1q_f32(four, v);
#endif
  }

  template <int kLane>
  float Lane() const {
#if PELLIWOG_LANES_SSE2
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(kLane, kLane, kLane, kLane)));
#else
    return vgetq_lane_f32(v, kLane);
#endif
  }

  // Lane 0 replaced by lane 0 of `other`.
  Float4 WithLane0Of(Float4 other) const {
#if PELLIWOG_LANES_SSE2
    return {_mm_move_ss(v, other.v)};
#else
    return {vcopyq_laneq_f32(v, 0, other.v, 0)};
#endif
  }
};

// Lanes picked by index: lane k of the result is lane kK of `x`.
template <int k0, int k1, int k2, int k3>
inline Float4 Shuffle(Float4 x) {
#if PELLIWOG_LANES_SSE2
  return {_mm_shuffle_ps(x.v, x.v, _MM_SHUFFLE(k3, k2, k1, k0))};
#else
  return {__builtin_shufflevector(x.v, x.v, k0, k1, k2, k3)};
#endif
}

template <int kLane>
inline Float4 BroadcastLane(Float4 x) {
  return Shuffle<kLane, kLane, kLane, kLane>(x);
}

inline Float4 operator+(Float4 a, Float4 b) {
#if PELLIWOG_LANES_SSE2
  return {_mm_add_ps(a.v, b.v)};
#else
  return {vaddq_f32(a.v, b.v)};
#endif
}

inline Float4 operator-(Float4 a, Float4 b) {
#if PELLIWOG_LANES_SSE2
  return {_mm_sub_ps(a.v, b.v)};
#else
  return {vsubq_f32(a.v, b.v)};
#endif
}

inline Float4 operator*(Float4 a, Float4 b) {
#if PELLIWOG_LANES_SSE2
  return {_mm_mul_ps(a.v, b.v)};
#else
  return {vmulq_f32(a.v, b.v)};
#endif
}

inline Float4 operator/(Float4 a, Float4 b) {
#if PELLIWOG_LANES_SSE2
  return {_mm_div_ps(a.v, b.v)};
#else
  return {vdivq_f32(a.v, b.v)};
#endif
}

// a + b and a × b with `a` as the instruction's first operand, so that where both lanes hold NaNs
// the result is a's, whichever compiler built the code.
inline Float4 AddInOrder(Float4 a, Float4 b) {
#if PELLIWOG_LANES_SSE2
  // Legacy encoding: the functions calling it use 128-bit registers only, so it never meets a
  // dirty upper half.
  __asm__("addps %1, %0" : "+x"(a.v) : "x"(b.v));
  return a;
#else
  float32x4_t sum;
  __asm__("fadd %0.4s, %1.4s, %2.4s" : "=w"(sum) : "w"(a.v), "w"(b.v));
  return {sum};
#endif
}

inline Float4 MulInOrder(Float4 a, Float4 b) {
#if PELLIWOG_LANES_SSE2
  __asm__("mulps %1, %0" : "+x"(a.v) : "x"(b.v));
  return a;
#else
  float32x4_t product;
  __asm__("fmul %0.4s, %1.4s, %2.4s" : "=w"(product) : "w"(a.v), "w"(b.v));
  return {product};
#endif
}

// a > b ? a : b, lane by lane: so a NaN in `a` gives `b`. x86-64's maximum does exactly this; arm64
// compares and selects (its maxima return NaN, or the number of the two).
inline Float4 Max(Float4 a, Float4 b) {
#if PELLIWOG_LANES_SSE2
  return {_mm_max_ps(a.v, b.v)};
#else
  return {vbslq_f32(vcgtq_f32(a.v, b.v), a.v, b.v)};
#endif
}

// a < b ? a : b, lane by lane: so a NaN in `a` gives `b`, as in Max.
inline Float4 Min(Float4 a, Float4 b) {
#if PELLIWOG_LANES_SSE2
  return {_mm_min_ps(a.v, b.v)};
#else
  return {vbslq_f32(vcltq_f32(a.v, b.v), a.v, b.v)};
#endif
}

// Bitwise exclusive or: with −0 in a lane, that lane's sign flips.
inline Float4 operator^(Float4 a, Float4 b) {
#if PELLIWOG_LANES_SSE2
  return {_mm_xor_ps(a.v, b.v)};
#else
  return {vreinterpretq_f32_u32(veorq_u32(vreinterpretq_u32_f32(a.v), vreinterpretq_u32_f32(b.v)))};
#endif
}

// Ordered: false in a lane where either is NaN.
inline Mask4 operator<(Float4 a, Float4 b) {
#if PELLIWOG_LANES_SSE2
  return {_mm_cmplt_ps(a.v, b.v)};
#else
  return {vcltq_f32(a.v, b.v)};
#endif
}

// `x` where the mask holds, +0 elsewhere.
inline Float4 KeepWhere(Mask4 mask, Float4 x) {
#if PELLIWOG_LANES_SSE2
  return {_mm_and_ps(mask.m, x.v)};
#else
  return {vreinterpretq_f32_u32(vandq_u32(mask.m, vreinterpretq_u32_f32(x.v)))};
#endif
}

// Each lane rounded to the nearest float, as the scalar conversion does.
inline Float4 ToFloat(Int4 x) {
#if PELLIWOG_LANES_SSE2
  return {_mm_cvtepi32_ps(x.v)};
#else
  return {vcvtq_f32_s32(x.v)};
#endif
}

// Each lane truncated toward zero. A lane beyond the int32 range, or NaN, gives INT32_MIN: x86-64
// does so by itself, arm64 would saturate, so its form puts INT32_MIN there.
inline Int4 TruncateToInt(Float4 x) {
#if PELLIWOG_LANES_SSE2
  return {_mm_cvttps_epi32(x.v)};
#else
  const uint32x4_t in_range = vcaltq_f32(x.v, vdupq_n_f32(0x1p31f));  // false for NaN
  return {vbslq_s32(in_range, vcvtq_s32_f32(x.v), vdupq_n_s32(INT32_MIN))};
#endif
}

// floor of each lane with std::floor's bits: −0 stays −0, and whole numbers, infinities and NaN
// come back as they are.
inline Float4 Floor(Float4 x) {
#if PELLIWOG_LANES_SSE2
  // SSE2 has no rounding instruction: truncate, then step down where that went up. Truncation is
  // signed like x, so that (−1, −0] truncates to −0; from 2^23 on every float is whole already,
  // and is kept as it is.
  const __m128 sign_bit = _mm_set1_ps(-0.0f);
  const __m128 truncated =
      _mm_or_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(x.v)), _mm_and_ps(x.v, sign_bit));
  const __m128 floored =
      _mm_sub_ps(truncated, _mm_and_ps(_mm_cmpgt_ps(truncated, x.v), _mm_set1_ps(1.0f)));
  const __m128 whole_already = _mm_cmpnlt_ps(_mm_andnot_ps(sign_bit, x.v), _mm_set1_ps(0x1p23f));
  return {_mm_or_ps(_mm_and_ps(whole_already, x.v), _mm_andnot_ps(whole_already, floored))};
#else
  return {vrndmq_f32(x.v)};  // rounding toward −∞: the IEEE floor
#endif
}

// Two 16-bit values widened to floats in lanes 0 and 1, 0 in lanes 2 and 3.
inline Float4 WidenTwoWords(const std::uint16_t* two) {
  std::int32_t pair;
  std::memcpy(&pair, two, sizeof pair);
#if PELLIWOG_LANES_SSE2
  return {_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_cvtsi32_si128(pair), _mm_setzero_si128()))};
#else
  const uint16x4_t words = vreinterpret_u16_s32(vset_lane_s32(pair, vdup_n_s32(0), 0));
  return {vcvtq_f32_u32(vmovl_u16(words))};
#endif
}

// Two pixels of four integer channels, packed as they lie in memory (8 bytes of 8-bit channels,
// 16 bytes of 16-bit ones), read with one load and widened together later.
struct PackedPair {
#if PELLIWOG_LANES_SSE2
  __m128i v;
#else
  uint8x16_t v;
#endif
};

inline PackedPair LoadEightBytes(const void* eight) {
#if PELLIWOG_LANES_SSE2
  return {_mm_loadl_epi64(static_cast<const __m128i*>(eight))};
#else
  return {vcombine_u8(vld1_u8(static_cast<const std::uint8_t*>(eight)), vdup_n_u8(0))};
#endif
}

inline PackedPair LoadSixteenBytes(const void* sixteen) {
#if PELLIWOG_LANES_SSE2
  return {_mm_loadu_si128(static_cast<const __m128i*>(sixteen))};
#else
  return {vld1q_u8(static_cast<const std::uint8_t*>(sixteen))};
#endif
}

// Four bytes, twice: one 8-bit pixel in both places of a pair.
inline PackedPair FourBytesTwice(const void* four) {
  std::int32_t bytes;
  std::memcpy(&bytes, four, sizeof bytes);
#if PELLIWOG_LANES_SSE2
  const __m128i once = _mm_cvtsi32_si128(bytes);
  return {_mm_unpacklo_epi32(once, once)};
#else
  return {vreinterpretq_u8_s32(vdupq_n_s32(bytes))};
#endif
}

// Eight bytes, twice: one 16-bit pixel in both places of a pair.
inline PackedPair EightBytesTwice(const void* eight) {
#if PELLIWOG_LANES_SSE2
  const __m128i once = _mm_loadl_epi64(static_cast<const __m128i*>(eight));
  return {_mm_unpacklo_epi64(once, once)};
#else
  const uint8x8_t once = vld1_u8(static_cast<const std::uint8_t*>(eight));
  return {vcombine_u8(once, once)};
#endif
}

// A pair's two pixels widened to floats, channel by channel; every 8 and 16-bit value is a float
// exactly.
struct Float4Pair {
  Float4 first, second;
};

inline Float4Pair WidenBytePixels(PackedPair pair) {  // from the low 8 bytes
#if PELLIWOG_LANES_SSE2
  const __m128i zero = _mm_setzero_si128();
  const __m128i words = _mm_unpacklo_epi8(pair.v, zero);
  return {{_mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero))},
          {_mm_cvtepi32_ps(_mm_unpackhi_epi16(words, zero))}};
#else
  const uint16x8_t words = vmovl_u8(vget_low_u8(pair.v));
  return {{vcvtq_f32_u32(vmovl_u16(vget_low_u16(words)))},
          {vcvtq_f32_u32(vmovl_u16(vget_high_u16(words)))}};
#endif
}

inline Float4Pair WidenWordPixels(PackedPair pair) {  // from all 16 bytes
#if PELLIWOG_LANES_SSE2
  const __m128i zero = _mm_setzero_si128();
  return {{_mm_cvtepi32_ps(_mm_unpacklo_epi16(pair.v, zero))},
          {_mm_cvtepi32_ps(_mm_unpackhi_epi16(pair.v, zero))}};
#else
  const uint16x8_t words = vreinterpretq_u16_u8(pair.v);
  return {{vcvtq_f32_u32(vmovl_u16(vget_low_u16(words)))},
          {vcvtq_f32_u32(vmovl_u16(vget_high_u16(words)))}};
#endif
}

// The low 8 bits of each lane, into four bytes. Every lane must lie in [0, 256): SSE2 narrows only
// with saturating packs, which keep such values as they are; NEON keeps the low bits of any value.
inline void StoreLowBytes(Int4 x, std::uint8_t* four) {
#if PELLIWOG_LANES_SSE2
  const __m128i words = _mm_packs_epi32(x.v, x.v);
  const std::int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
#else
  const uint8x8_t narrowed =
      vmovn_u16(vcombine_u16(vmovn_u32(vreinterpretq_u32_s32(x.v)), vdup_n_u16(0)));
  const std::int32_t bytes = vget_lane_s32(vreinterpret_s32_u8(narrowed), 0);
#endif
  std::memcpy(four, &bytes, sizeof bytes);
}

// The low 16 bits of each lane, whatever its value, into four words.
inline void StoreLowWords(Int4 x, std::uint16_t* four) {
#if PELLIWOG_LANES_SSE2
  // Sign-extending the low 16 bits lets the saturating pack keep them as they are.
  const __m128i low_words = _mm_srai_epi32(_mm_slli_epi32(x.v, 16), 16);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(four), _mm_packs_epi32(low_words, low_words));
#else
  vst1_u16(four, vmovn_u32(vreinterpretq_u32_s32(x.v)));
#endif
}

struct Double2 {
#if PELLIWOG_LANES_SSE2
  __m128d v;
#else
  float64x2_t v;
#endif

  static Double2 Broadcast(double value) {
#if PELLIWOG_LANES_SSE2
    return {_mm_set1_pd(value)};
#else
    return {vdupq_n_f64(value)};
#endif
  }
};

// Lanes 0 and 1 of `x`, widened exactly.
inline Double2 WidenLowTwo(Float4 x) {
#if PELLIWOG_LANES_SSE2
  return {_mm_cvtps_pd(x.v)};
#else
  return {vcvt_f64_f32(vget_low_f32(x.v))};
#endif
}

// Lanes 0 and 1 of `x`, exactly.
inline Double2 ToDouble(Int4 x) {
#if PELLIWOG_LANES_SSE2
  return {_mm_cvtepi32_pd(x.v)};
#else
  return {vcvtq_f64_s64(vmovl_s32(vget_low_s32(x.v)))};
#endif
}

// Lane 0 of `low`, lane 1 of `high`.
inline Double2 Join(Double2 low, Double2 high) {
#if PELLIWOG_LANES_SSE2
  return {_mm_move_sd(high.v, low.v)};
#else
  return {vcopyq_laneq_f64(high.v, 0, low.v, 0)};
#endif
}

inline Double2 operator-(Double2 x) {  // the sign bit flipped, as negation does
#if PELLIWOG_LANES_SSE2
  return {_mm_xor_pd(x.v, _mm_set1_pd(-0.0))};
#else
  return {vnegq_f64(x.v)};
#endif
}

// a > b ? a : b, lane by lane: so a NaN in `a` gives `b`. x86-64's maximum does exactly this; arm64
// has no such instruction (its maxima return NaN, or the number of the two), so it compares and
// selects.
inline Double2 Max(Double2 a, Double2 b) {
#if PELLIWOG_LANES_SSE2
  return {_mm_max_pd(a.v, b.v)};
#else
  return {vbslq_f64(vcgtq_f64(a.v, b.v), a.v, b.v)};
#endif
}

// a < b ? a : b, lane by lane: so a NaN in `a` gives `b`, as in Max.
inline Double2 Min(Double2 a, Double2 b) {
#if PELLIWOG_LANES_SSE2
  return {_mm_min_pd(a.v, b.v)};
#else
  return {vbslq_f64(vcltq_f64(a.v, b.v), a.v, b.v)};
#endif
}

// Both lanes truncated toward zero into lanes 0 and 1 (0 in lanes 2 and 3). They must lie within
// the int32 range.
inline Int4 TruncateToInt(Double2 x) {
#if PELLIWOG_LANES_SSE2
  return {_mm_cvttpd_epi32(x.v)};
#else
  return {vcombine_s32(vmovn_s64(vcvtq_s64_f64(x.v)), vdup_n_s32(0))};
#endif
}

}  // namespace pelliwog::kernels
