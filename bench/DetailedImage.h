// A detailed input image for benchmarks: a fine checkerboard over crossed gradients, with noise,
// different in every channel, so no filter meets long runs of equal pixels.
#pragma once

#include <cstdint>

#include "AE_Effect.h"

namespace kernel_bench {

// A value in [0, 1] for one channel of pixel (x, y).
inline double DetailAt(A_long x, A_long y, int channel, A_long width, A_long height) {
  const double checker = ((x / 4 + y / 4 + channel) % 2) ? 0.2 : 0.0;
  const double across = 0.4 * x / width;
  const double down = 0.3 * y / height;
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                    static_cast<std::uint32_t>(y) * 19349663u ^
                    static_cast<std::uint32_t>(channel) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  const double noise = 0.1 * (h & 0xFFFF) / 65535.0;
  return checker + across + down + noise;
}

template <typename Pixel, typename Scale>
Pixel DetailPixel(A_long x, A_long y, A_long width, A_long height, Scale scale) {
  return {scale(1.0), scale(DetailAt(x, y, 0, width, height)),
          scale(DetailAt(x, y, 1, width, height)), scale(DetailAt(x, y, 2, width, height))};
}

inline PF_Pixel DetailedPixel(A_long x, A_long y, A_long w, A_long h, PF_Pixel) {
  return DetailPixel<PF_Pixel>(x, y, w, h, [](double v) { return static_cast<A_u_char>(v * 255); });
}

inline PF_Pixel16 DetailedPixel(A_long x, A_long y, A_long w, A_long h, PF_Pixel16) {
  return DetailPixel<PF_Pixel16>(x, y, w, h,
                                 [](double v) { return static_cast<A_u_short>(v * 32768); });
}

inline PF_PixelFloat DetailedPixel(A_long x, A_long y, A_long w, A_long h, PF_PixelFloat) {
  return DetailPixel<PF_PixelFloat>(x, y, w, h, [](double v) { return static_cast<float>(v); });
}

template <typename Pixel, typename World>
void FillDetailed(World& world) {
  for (A_long y = 0; y < world.height(); ++y) {
    Pixel* row = world.row(y);
    for (A_long x = 0; x < world.width(); ++x) {
      row[x] = DetailedPixel(x, y, world.width(), world.height(), Pixel{});
    }
  }
}

}  // namespace kernel_bench
