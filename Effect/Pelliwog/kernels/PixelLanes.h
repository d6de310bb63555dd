// The four channels of a pixel, as floats, carried together through a filter in one vector
// register (VectorLanes.h). Each lane goes through exactly the operations that one channel's
// formula gives, in the same order, and a lane rounds as the scalar operation does, so the results
// are those of filtering channel by channel.
#pragma once

#include <cstdint>

#include "AE_Effect.h"
#include "VectorLanes.h"

namespace pelliwog::kernels {

// Alpha, red, green, blue: the order of the host's pixels in memory.
using PixelLanes = Float4;

inline PixelLanes LanesOf(const PF_PixelFloat& p) {
  return Float4::Load(reinterpret_cast<const float*>(&p));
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

inline void Store(PixelLanes lanes, PF_PixelFloat* out) {
  lanes.Store(reinterpret_cast<float*>(out));
}

// Each lane truncated toward zero to a signed 32-bit integer, of which the channel keeps the low
// 8 or 16 bits. Callers pass only finite values within the int32 range; at 8 bits, only values in
// [0, 256).
inline void StoreTruncated(PixelLanes lanes, PF_Pixel* out) {
  StoreLowBytes(TruncateToInt(lanes), reinterpret_cast<std::uint8_t*>(out));
}

inline void StoreTruncated(PixelLanes lanes, PF_Pixel16* out) {
  StoreLowWords(TruncateToInt(lanes), reinterpret_cast<std::uint16_t*>(out));
}

// A weight in every lane.
inline PixelLanes operator*(PixelLanes a, float weight) { return a * Float4::Broadcast(weight); }

inline PixelLanes operator*(float weight, PixelLanes a) { return a * Float4::Broadcast(weight); }

// With alpha in lane 0 replaced by `alpha`: the output alpha under premultiply.
inline PixelLanes WithAlpha(PixelLanes lanes, float alpha) { return lanes.WithLane0(alpha); }

}  // namespace pelliwog::kernels
