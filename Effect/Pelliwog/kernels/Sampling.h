// Sampling conventions shared by every pixel function, and the small helpers that apply them.
//
// ARITHMETIC CONTRACT
//
//   Results are reproducible to the last code value. Every computation is IEEE single precision,
//   each operation rounded before the next, in the order the kernels write it: no fused
//   multiply-add, no wider intermediates, no reassociation (the build sets -ffp-contract=off and
//   forbids fast-math). Integer results depend on that order, so wherever a kernel's grouping
//   looks arbitrary, it is deliberate. Floors use std::floor on float; sines use sinf.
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

#include <cmath>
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
inline const Pixel* RowOf(const PF_EffectWorld& world, A_long stored_row) {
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

// Far enough outside any world (whose sizes are 32-bit) that every tap offset stays on the same
// side, and small enough that adding an offset cannot overflow.
constexpr std::int64_t kBeyondEveryWorld = std::int64_t{1} << 32;
// Where a NaN coordinate's taps land: column 0 for u, stored row 0 (far above) for v.
constexpr std::int64_t kNanColumnPosition = -kBeyondEveryWorld;
constexpr std::int64_t kNanRowPosition = kBeyondEveryWorld;

// A whole-number float as a tap position, saturated instead of overflowing the conversion.
inline std::int64_t ToTapPosition(float whole, std::int64_t nan_position) {
  constexpr float kLimit = static_cast<float>(kBeyondEveryWorld);
  if (std::isnan(whole)) return nan_position;
  if (whole <= -kLimit) return -kBeyondEveryWorld;
  if (whole >= kLimit) return kBeyondEveryWorld;
  return static_cast<std::int64_t>(whole);
}

// A coordinate's base position floor(c) and its fraction c − floor(c). The fraction is 0 for
// magnitudes of 2^23 and more, NaN for infinities and NaN.
struct AxisSplit {
  std::int64_t base;
  float fraction;
};

inline AxisSplit SplitCoordinate(float coordinate, std::int64_t nan_position) {
  const float whole = std::floor(coordinate);
  return {ToTapPosition(whole, nan_position), coordinate - whole};
}

inline A_long ClampTap(std::int64_t position, A_long size) {
  if (position < 0) return 0;
  if (position >= size) return size - 1;
  return static_cast<A_long>(position);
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
