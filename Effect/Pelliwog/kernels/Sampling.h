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
//   two axes of a position, travel together in one vector register (VectorLanes.h: SSE2 on
//   x86-64, NEON on arm64), where each lane rounds exactly as the scalar operation would; clamps
//   are conditional moves, not branches.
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

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "AE_Effect.h"
#include "RenderInfo.h"
#include "VectorLanes.h"

namespace pelliwog::kernels {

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
inline Int4 SizeLanes(const PF_EffectWorld& world) {
  static_assert(
      offsetof(PF_EffectWorld, height) == offsetof(PF_EffectWorld, width) + sizeof(A_long),
      "width and height are neighbours");
  static_assert(sizeof(A_long) == sizeof(std::int32_t), "A_long is 32 bits");
  return Int4::LoadTwo(reinterpret_cast<const std::int32_t*>(&world.width));
}

// The source position (u, v) in lanes 0 and 1: u = red × scale_u, v = green × scale_v, less the
// half-pixel offset. The map's red and green sit in lanes 0 and 1 of `red_green`.
inline Float4 SourcePosition(Float4 red_green, Float4 scale, A_long offset) {
  const Float4 uv = red_green * scale;
  // Subtracting +0 leaves every value as it is, −0 and NaN included.
  return uv -
         (offset == OFFSET_HALF_PIXEL ? Float4::Lanes(0.5f, 0.5f, 0.0f, 0.0f) : Float4::Zero());
}

// The source position (u, v) in lanes 0 and 1 from the map's channels, already normalised to full
// scale 1 and laid out alpha, red, green, blue, and the input's SizeLanes.
inline Float4 SourcePositionOf(Float4 normalised_map, Int4 input_size, A_long offset) {
  return SourcePosition(Shuffle<1, 2, 1, 2>(normalised_map), ToFloat(input_size), offset);
}

// (u, −v) in double lanes: every world bound is exact in a double, and with v negated a max then a
// min sends a NaN to the lower bound of both lanes, which is column 0 for u and the top row for v.
inline Double2 WithVNegated(Float4 uv) {
  return WidenLowTwo(uv ^ Float4::Lanes(0.0f, -0.0f, 0.0f, 0.0f));
}

// Base positions as exact integers, held within the span where every tap still lands where it
// would unheld.
struct TapBase {
  A_long column;     // floor(u), held to [−kLast, W − 1 − kFirst]
  std::int64_t row;  // floor(v), a source row from the bottom, held to [−kLast, H − 1 − kFirst]
};

// `whole` holds floor(u) and floor(v) in lanes 0 and 1; taps run from base + kFirst to
// base + kLast. Holding the base there changes no tap: a base further out puts every tap beyond
// the same edge.
template <int kFirst, int kLast>
inline TapBase HeldBase(Float4 whole, Int4 input_size) {
  // (W − 1 − kFirst, H − 1 − kFirst), exact in doubles.
  const Double2 last = ToDouble(input_size - Int4::Broadcast(1 + kFirst));
  const Double2 low = Join(Double2::Broadcast(-kLast), -last);
  const Double2 high = Join(last, Double2::Broadcast(kLast));
  const Int4 held = TruncateToInt(Min(Max(WithVNegated(whole), low), high));
  return {held.Lane<0>(), -std::int64_t{held.Lane<1>()}};
}

struct SourceSplit {
  Float4 whole;     // floor(u), floor(v) in lanes 0 and 1
  Float4 fraction;  // u − floor(u), v − floor(v): 0 from 2^23 on, NaN for infinities and NaN

  float fu() const { return fraction.Lane<0>(); }
  float fv() const { return fraction.Lane<1>(); }
};

inline SourceSplit SplitPosition(Float4 uv) {
  const Float4 whole = Floor(uv);
  return {whole, uv - whole};
}

// Where nearest neighbour reads: column clamp(floor(u + 0.5), 0, W − 1) and the stored row of
// source row floor(v + 0.5), clamped. The sum is its own rounded step, even after the half-pixel
// offset took 0.5 away. Clamping first makes the floor a truncation: the clamped u is never
// negative, the clamped −v never positive.
struct PixelIndex {
  A_long column;
  A_long stored_row;
};

inline PixelIndex NearestIndex(Float4 uv, Int4 input_size) {
  const Int4 last = input_size - Int4::Broadcast(1);  // W − 1, H − 1
  const Double2 last_lanes = ToDouble(last);
  const Double2 zero = Double2::Broadcast(0.0);
  const Double2 low = Join(zero, -last_lanes);
  const Double2 high = Join(last_lanes, zero);
  const Int4 index = TruncateToInt(Min(Max(WithVNegated(uv + Float4::Broadcast(0.5f)), low), high));
  // Column, and H − 1 − floor(v) as (H − 1) + trunc(−v).
  return {index.Lane<0>(), (index + last).Lane<1>()};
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
