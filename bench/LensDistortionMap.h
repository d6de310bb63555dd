// ST maps of a barrel-distorted lens, from the Brown-Conrady radial model, for benchmarks that
// need the scattered, non-identity reads of a real distortion rather than an identity map.
//
// Each map pixel (x, y) holds the position it samples, r_d = r × (1 + k1 r² + k2 r⁴), with r
// measured from the frame centre and normalised so that the corners sit at radius 1. Values follow
// the half-pixel convention: (i + 0.5) ÷ W addresses the centre of column i, and green counts from
// the bottom, so k1 = k2 = 0 gives the identity map.
#pragma once

#include <algorithm>
#include <cmath>

#include "AE_Effect.h"

namespace kernel_bench {

struct BrownConrady {
  double k1 = -0.15;
  double k2 = 0.0;
};

struct StCoordinate {
  double s;  // across, 0 at the left edge, 1 at the right
  double t;  // up, 0 at the bottom edge, 1 at the top
};

inline StCoordinate LensStCoordinate(A_long x, A_long y, A_long width, A_long height,
                                     const BrownConrady& lens) {
  const double cx = 0.5 * width;
  const double cy = 0.5 * height;
  const double radius_to_corner = std::hypot(cx, cy);
  const double xn = (x + 0.5 - cx) / radius_to_corner;
  const double yn = (y + 0.5 - cy) / radius_to_corner;
  const double r2 = xn * xn + yn * yn;
  const double scale = 1.0 + lens.k1 * r2 + lens.k2 * r2 * r2;
  const double sample_x = cx + xn * scale * radius_to_corner;  // pixel i spans [i, i + 1)
  const double sample_y = cy + yn * scale * radius_to_corner;  // counted from the top
  return {sample_x / width, 1.0 - sample_y / height};
}

// The map at each depth, rounded to the nearest code value at 8 and 16 bits.
inline PF_Pixel EncodeSt(const StCoordinate& c, PF_Pixel) {
  const auto code = [](double v) {
    return static_cast<A_u_char>(std::clamp(std::lround(v * 255), 0L, 255L));
  };
  return {255, code(c.s), code(c.t), 0};
}

inline PF_Pixel16 EncodeSt(const StCoordinate& c, PF_Pixel16) {
  const auto code = [](double v) {
    return static_cast<A_u_short>(std::clamp(std::lround(v * 32768), 0L, 32768L));
  };
  return {32768, code(c.s), code(c.t), 0};
}

inline PF_PixelFloat EncodeSt(const StCoordinate& c, PF_PixelFloat) {
  return {1.0f, static_cast<float>(c.s), static_cast<float>(c.t), 0.0f};
}

// Fills a world of any depth: world.row(y) gives the pixels of stored row y.
template <typename Pixel, typename World>
void FillLensMap(World& world, const BrownConrady& lens = {}) {
  for (A_long y = 0; y < world.height(); ++y) {
    Pixel* row = world.row(y);
    for (A_long x = 0; x < world.width(); ++x) {
      row[x] = EncodeSt(LensStCoordinate(x, y, world.width(), world.height(), lens), Pixel{});
    }
  }
}

}  // namespace kernel_bench
