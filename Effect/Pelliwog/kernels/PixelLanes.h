// The four channels of a pixel, as floats, carried together through a filter in one vector
// register (VectorLanes.h). Each lane goes through exactly the operations that one channel's
// formula gives, in the same order, and a lane rounds as the scalar operation does, so the results
// are those of filtering channel by channel.
#pragma once

#include <cstdint>

#include "AE_Effect.h"
#include "VectorLanes.h"

namespace pelliwog::kernels {

// Alpha, red, green, blue: the order of the host's pixels in memory. Float channels may hold any
// NaN, and where two NaNs meet in a sum or a product the result is the left operand's as the
// formula is written: the operators below issue each instruction in that order (AddInOrder,
// MulInOrder), so every compiler and processor keeps the same NaN.
struct PixelLanes {
  Float4 lanes;

  static PixelLanes Zero() { return {Float4::Zero()}; }
};

inline PixelLanes operator+(PixelLanes a, PixelLanes b) { return {AddInOrder(a.lanes, b.lanes)}; }

// A difference has its order already: no compiler swaps the operands of a subtraction.
inline PixelLanes operator-(PixelLanes a, PixelLanes b) { return {a.lanes - b.lanes}; }

// Pixel × weight and weight × pixel, each with its own operand first.
inline PixelLanes operator*(PixelLanes a, Float4 weight) { return {MulInOrder(a.lanes, weight)}; }

inline PixelLanes operator*(Float4 weight, PixelLanes a) { return {MulInOrder(weight, a.lanes)}; }

inline PixelLanes operator*(float weight, PixelLanes a) { return Float4::Broadcast(weight) * a; }

inline PixelLanes LanesOf(const PF_PixelFloat& p) {
  return {Float4::Load(reinterpret_cast<const float*>(&p))};
}

inline PixelLanes LanesAt(const char* pixel) {
  return {Float4::Load(reinterpret_cast<const float*>(pixel))};
}

inline void Store(PixelLanes pixel, PF_PixelFloat* out) {
  pixel.lanes.Store(reinterpret_cast<float*>(out));
}

// The output pixel from filtered channels under the premultiply rule: each colour × the map's
// alpha, and the map's alpha as the output's. The map pixel comes whole, its alpha in lane 0; the
// filtered alpha lane is dropped unused.
inline PixelLanes Premultiplied(PixelLanes filtered, Float4 map) {
  return {(filtered * BroadcastLane<0>(map)).lanes.WithLane0Of(map)};
}

// Two integer pixels side by side in one register: a pixel and its right neighbour, read with one
// load, or one pixel twice. Their channels widen together, and convert exactly.
using LanesOfTwo = Float4Pair;

template <typename Pixel>
struct PixelPair;

template <>
struct PixelPair<PF_Pixel> {
  static PackedPair Neighbours(const PF_Pixel* first) { return LoadEightBytes(first); }
  static PackedPair Twice(const PF_Pixel* pixel) { return FourBytesTwice(pixel); }
  static LanesOfTwo Lanes(PackedPair pair) { return WidenBytePixels(pair); }
};

template <>
struct PixelPair<PF_Pixel16> {
  static PackedPair Neighbours(const PF_Pixel16* first) { return LoadSixteenBytes(first); }
  static PackedPair Twice(const PF_Pixel16* pixel) { return EightBytesTwice(pixel); }
  static LanesOfTwo Lanes(PackedPair pair) { return WidenWordPixels(pair); }
};

// Each lane truncated toward zero to a signed 32-bit integer, of which the channel keeps the low
// 8 or 16 bits. Callers pass only finite values within the int32 range; at 8 bits, only values in
// [0, 256).
inline void StoreTruncated(Float4 lanes, PF_Pixel* out) {
  StoreLowBytes(TruncateToInt(lanes), reinterpret_cast<std::uint8_t*>(out));
}

inline void StoreTruncated(Float4 lanes, PF_Pixel16* out) {
  StoreLowWords(TruncateToInt(lanes), reinterpret_cast<std::uint16_t*>(out));
}

}  // namespace pelliwog::kernels
