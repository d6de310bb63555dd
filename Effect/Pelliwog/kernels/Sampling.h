// Sampling conventions shared by every pixel function, and the small helpers that apply them.
//
// ARITHMETIC CONTRACT
//
//   Results are reproducible to the last code value. Every computation is IEEE single precision,
//   each operation rounded before the next, in the order the kernels write it: no fused
//   multiply-add, no wider intermediates, no reassociation (the build sets -ffp-contract=off and
//   forbids fast-math). Integer results depend on that order, so wherever a kernel's grouping
//   looks arbitrary, it is deliberate. Floors give std::floor's bits; the Lanczos weights' sines
//   give glibc's sinf bits on every platform (SineScalar.h), so all platforms give the same pixels.
//
//   Speed comes from doing that arithmetic with less around it: a pixel's four channels, and the
//   two axes of a position, travel together in one SSE2 register, where each lane rounds exactly
//   as the scalar operation would; clamps are conditional moves, not branches.
//
// WORLDS
//
//   A world's rows are stored top first, `rowbytes` apart (possibly more than width × pixel size,
//   possibly negative). Pixel (column c, stored row r) lies at data + r × rowbytes + c × pixel
//   size, an offset always formed in 64-bit arithmetic. Channels are alpha, red, green, blue.
//   Full scale is 255 at 8 bits, 32768 (not 65535) at 16 bits, 1.0 at float.
//
// FROM MAP PIXEL TO SOURCE POSITION
//
//   The map pixel M is read at the output position (x, y) of the map world itself, never from the
//   `in` argument. Its red and green, normalised by full scale (÷ 255.0 at 8 bits, × 2^-15 at 16
//   bits, as stored at float), are scaled by the input's width W and height H:
//     u = R × W, v = G × H.
//   Half-pixel switch: when `offset` is OFFSET_HALF_PIXEL (1), u and v each lose 0.5, so the map
//   value (i + 0.5) ÷ W addresses column i (pixel centres, the ST map convention); any other value
//   leaves them alone, so i ÷ W addresses column i (UV maps from 3D renders).
//   Vertical flip: u counts columns from the left, v counts rows from the BOTTOM. Source row j is
//   stored row H − 1 − j.
//   Split: base = floor(u), fraction = u − floor(u), in float. Base positions and base + offset
//   behave as exact whole numbers however far outside the image they lie (they are 64-bit and
//   saturated, never wrapped). A NaN u reads column 0 and a NaN v reads stored row 0; an infinite
//   coordinate reads its own edge with a NaN fraction.
//
// TAPS
//
//   A tap at source (i, j) reads column clamp(i, 0, W − 1) and stored row clamp(H − 1 − j, 0,
//   H − 1): each tap and each axis clamped by itself, keeping its weight, so edges repeat.
//
// PREMULTIPLY
//
//   With `premultiply` non-zero the output alpha is M's alpha copied unchanged, and each colour is
//   the filtered colour × A, filtered first and multiplied once (A = M.alpha ÷ 255.0 at 8 bits,
//   × 2^-15 at 16 bits, as stored at float); the input alpha is not read. Otherwise the input alpha
//   is filtered like a colour and the map alpha is ignored.
//
// STORING
//
//   8 and 16-bit channels are truncated toward zero to a signed 32-bit integer and keep its low 8
//   or 16 bits: never rounded, never clamped. Float channels are stored as computed.
//
// WHAT A PIXEL FUNCTION NEVER DOES
//
//   It never reads `in`, never reads outside the map or input world, keeps no state, allocates
//   nothing and takes no lock. A null refcon returns at once without writing. A position outside
//   the map world, or an input world without pixels, writes transparent black (all channels 0):
//   the host never asks for either, and reading there would leave the worlds.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "AE_Effect.h"
#include "RenderInfo.h"

namespace pelliwog::kernels {

// The popup values that RenderInfo carries (the parameters count them from 1).
enum : A_long {
  kFilterNearest = 1,
  kFilterBilinear = 2,
  kFilterBicubic = 3,
  kFilterLanczos6 = 4,
};
enum : A_long { kOffsetHalfPixel = 1 };

template <typename Pixel>
inline const Pixel* RowOf(const PF_EffectWorld& world, std::int64_t stored_row) {
  // 64-bit: stored_row × rowbytes overflows 32 bits in large worlds.
  return reinterpret_cast<const Pixel*>(reinterpret_cast<const char*>(world.data) +
                                        static_cast<std::ptrdiff_t>(stored_row) * world.rowbytes);
}

template <typename Pixel>
inline const Pixel& PixelAt(const PF_EffectWorld& world, A_long column, A_long stored_row) {
  return RowOf<Pixel>(world, stored_row)[static_cast<std::ptrdiff_t>(column)];
}

// True when (x, y) is a position of the world; a missing world has none.
inline bool Covers(const PF_EffectWorld* world, A_long x, A_long y) {
  return world != nullptr && x >= 0 && y >= 0 && x < world->width && y < world->height;
}

inline bool HasPixels(const PF_EffectWorld* world) {
  return world != nullptr && world->data != nullptr && world->width > 0 && world->height > 0;
}

// Whether a distortion kernel can read the map pixel at (x, y) and at least one input pixel.
inline bool CanDistort(const RenderInfo& info, A_long x, A_long y) {
  return Covers(info.map_world, x, y) && info.map_world->data != nullptr &&
         HasPixels(info.input_world);
}

// The world's width and height in lanes 0 and 1 (0 in lanes 2 and 3), read together: the host's
// world keeps them side by side.
inline __m128i SizeLanes(const PF_EffectWorld& world) {
  static_assert(
      offsetof(PF_EffectWorld, height) == offsetof(PF_EffectWorld, width) + sizeof(A_long),
      "width and height are neighbours");
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&world.width));
}

// The source position (u, v) in lanes 0 and 1: u = red × scale_u, v = green × scale_v, less the
// half-pixel offset. The map's red and green sit in lanes 0 and 1 of `red_green`.
inline __m128 SourcePosition(__m128 red_green, __m128 scale, A_long offset) {
  const __m128 uv = _mm_mul_ps(red_green, scale);
  // Subtracting +0 leaves every value as it is, −0 and NaN included.
  return _mm_sub_ps(
      uv, offset == kOffsetHalfPixel ? _mm_setr_ps(0.5f, 0.5f, 0.0f, 0.0f) : _mm_setzero_ps());
}

// The source position (u, v) in lanes 0 and 1 from the map's channels, already normalised to full
// scale 1 and laid out alpha, red, green, blue, and the input's SizeLanes.
inline __m128 SourcePositionOf(__m128 normalised_map, __m128i input_size, A_long offset) {
  const __m128 red_green = _mm_shuffle_ps(normalised_map, normalised_map, _MM_SHUFFLE(2, 1, 2, 1));
  return SourcePosition(red_green, _mm_cvtepi32_ps(input_size), offset);
}

// floor of each lane with std::floor's bits: −0 stays −0, and values of magnitude 2^23 or more
// (whole already), infinities and NaN come back unchanged.
inline __m128 FloorLanes(__m128 x) {
  const __m128 sign_bit = _mm_set1_ps(-0.0f);
  // Truncation toward zero, signed like x so that (−1, −0] truncates to −0.
  const __m128 truncated = _mm_or_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(x)), _mm_and_ps(x, sign_bit));
  const __m128 floored =
      _mm_sub_ps(truncated, _mm_and_ps(_mm_cmpgt_ps(truncated, x), _mm_set1_ps(1.0f)));
  const __m128 whole_already = _mm_cmpnlt_ps(_mm_andnot_ps(sign_bit, x), _mm_set1_ps(0x1p23f));
  return _mm_or_ps(_mm_and_ps(whole_already, x), _mm_andnot_ps(whole_already, floored));
}

// Base positions as exact integers, held within the span where every tap still lands where it
// would unheld. Work happens in double lanes (u, −v): every world bound is exact in a double, and a
// max then a min sends a NaN to the lower bound of both lanes, which is column 0 for u and (v being
// negated) the top row for v.
struct TapBase {
  A_long column;     // floor(u), held to [−kLast, W − 1 − kFirst]
  std::int64_t row;  // floor(v), a source row from the bottom, held to [−kLast, H − 1 − kFirst]
};

// `whole` holds floor(u) and floor(v) in lanes 0 and 1; taps run from base + kFirst to
// base + kLast. Holding the base there changes no tap: a base further out puts every tap beyond
// the same edge.
template <int kFirst, int kLast>
inline TapBase HeldBase(__m128 whole, __m128i input_size) {
  const __m128d u_minus_v = _mm_cvtps_pd(_mm_xor_ps(whole, _mm_setr_ps(0.0f, -0.0f, 0.0f, 0.0f)));
  // (W − 1 − kFirst, H − 1 − kFirst), exact in doubles.
  const __m128d last = _mm_cvtepi32_pd(_mm_sub_epi32(input_size, _mm_set1_epi32(1 + kFirst)));
  const __m128d low = _mm_unpackhi_pd(_mm_set1_pd(-kLast), _mm_xor_pd(last, _mm_set1_pd(-0.0)));
  const __m128d high = _mm_move_sd(_mm_set1_pd(kLast), last);
  const __m128i held = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(u_minus_v, low), high));
  return {_mm_cvtsi128_si32(held), -std::int64_t{_mm_cvtsi128_si32(_mm_shuffle_epi32(held, 1))}};
}

struct SourceSplit {
  __m128 whole;     // floor(u), floor(v) in lanes 0 and 1
  __m128 fraction;  // u − floor(u), v − floor(v): 0 from 2^23 on, NaN for infinities and NaN

  float fu() const { return _mm_cvtss_f32(fraction); }
  float fv() const {
    return _mm_cvtss_f32(_mm_shuffle_ps(fraction, fraction, _MM_SHUFFLE(1, 1, 1, 1)));
  }
};

inline SourceSplit SplitPosition(__m128 uv) {
  const __m128 whole = FloorLanes(uv);
  return {whole, _mm_sub_ps(uv, whole)};
}

// Where nearest neighbour reads: column clamp(floor(u + 0.5), 0, W − 1) and the stored row of
// source row floor(v + 0.5), clamped. The sum is its own rounded step, even after the half-pixel
// offset took 0.5 away. Clamping first makes the floor a truncation: the clamped u is never
// negative, the clamped −v never positive.
struct PixelIndex {
  A_long column;
  A_long stored_row;
};

inline PixelIndex NearestIndex(__m128 uv, __m128i input_size) {
  const __m128 nearest = _mm_add_ps(uv, _mm_set1_ps(0.5f));
  const __m128d u_minus_v = _mm_cvtps_pd(_mm_xor_ps(nearest, _mm_setr_ps(0.0f, -0.0f, 0.0f, 0.0f)));
  const __m128i last = _mm_sub_epi32(input_size, _mm_set1_epi32(1));  // W − 1, H − 1
  const __m128d last_lanes = _mm_cvtepi32_pd(last);
  const __m128d low = _mm_unpackhi_pd(_mm_setzero_pd(), _mm_xor_pd(last_lanes, _mm_set1_pd(-0.0)));
  const __m128d high = _mm_move_sd(_mm_setzero_pd(), last_lanes);
  const __m128i index = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(u_minus_v, low), high));
  // Column, and H − 1 − floor(v) as (H − 1) + trunc(−v).
  return {_mm_cvtsi128_si32(index), _mm_cvtsi128_si32(_mm_add_epi32(_mm_shuffle_epi32(index, 1),
                                                                    _mm_shuffle_epi32(last, 1)))};
}

inline A_long ClampTap(std::int64_t position, A_long size) {
  return static_cast<A_long>(std::min<std::int64_t>(std::max<std::int64_t>(position, 0), size - 1));
}

inline A_long ClampColumn(std::int64_t source_column, const PF_EffectWorld& world) {
  return ClampTap(source_column, world.width);
}

// Source rows count from the bottom; the world stores the top row first.
inline A_long ClampStoredRow(std::int64_t source_row, const PF_EffectWorld& world) {
  return ClampTap(std::int64_t{world.height} - 1 - source_row, world.height);
}

// Truncation toward zero to a signed 32-bit integer, then the channel's low bits (a modular
// conversion). Callers pass only finite values within the int32 range.
template <typename Channel>
inline Channel TruncateToChannel(float value) {
  return static_cast<Channel>(static_cast<std::int32_t>(value));
}

}  // namespace pelliwog::kernels
