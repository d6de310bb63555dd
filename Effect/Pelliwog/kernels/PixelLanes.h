// The four channels of a pixel, as floats, carried together through a filter. Each lane goes
// through exactly the operations that one channel's formula gives, in the same order, so the
// results are those of filtering channel by channel; carrying them together only lets the
// compiler keep a pixel in one vector register.
#pragma once

#include "AE_Effect.h"

namespace pelliwog::kernels {

struct alignas(16) PixelLanes {
  float lane[4];  // alpha, red, green, blue
};

// Integer channels convert exactly: every 8 and 16-bit value is a float.
template <typename Pixel>
inline PixelLanes LanesOf(const Pixel& p) {
  return {{static_cast<float>(p.alpha), static_cast<float>(p.red), static_cast<float>(p.green),
           static_cast<float>(p.blue)}};
}

inline PixelLanes operator+(PixelLanes a, const PixelLanes& b) {
  for (int i = 0; i < 4; ++i) a.lane[i] = a.lane[i] + b.lane[i];
  return a;
}

inline PixelLanes operator-(PixelLanes a, const PixelLanes& b) {
  for (int i = 0; i < 4; ++i) a.lane[i] = a.lane[i] - b.lane[i];
  return a;
}

inline PixelLanes operator*(PixelLanes a, float weight) {
  for (float& value : a.lane) value = value * weight;
  return a;
}

inline PixelLanes operator*(float weight, const PixelLanes& a) { return a * weight; }

}  // namespace pelliwog::kernels
