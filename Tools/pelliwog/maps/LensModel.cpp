/*
 * Evaluates a lens polynomial forwards and backwards and fills an ST map from it, pixel by pixel.
 * LensMap asks LensMapValue for each pixel, which normalises the pixel centre, sends it through
 * ApplyLens or InvertLens and scales the result back to fractions of the image. InvertLens
 * iterates on ApplyLens and LensJacobian, so a change to the polynomial must be made in both. A
 * failed inversion travels up as an empty optional and ends as alpha 0.
 */
#include "maps/LensModel.h"

#include <cmath>

namespace pelliwog {

namespace {

// The distance is tested before each update, so the point left by the fiftieth update is not
// tested and counts as not settled.
constexpr int kMaxNewtonSteps = 50;
// Far below a float's resolution at radius 1, so the map's floats are as exact as they can be.
constexpr double kConvergedDistance = 1e-12;

// Partial derivatives of ApplyLens at a point.
struct Jacobian {
  // The first letter is the output coordinate, the second the input one: xy is dx'/dy.
  double xx, xy, yx, yy;
};

Jacobian LensJacobian(const LensCoefficients& lens, LensPoint p) {
  const double r2 = p.x * p.x + p.y * p.y;
  const double radial = 1.0 + lens.k1 * r2 + lens.k2 * r2 * r2;
  // d(radial)/dx = (2 k1 + 4 k2 r²) x, and the same with y.
  const double radial_slope = 2.0 * lens.k1 + 4.0 * lens.k2 * r2;
  return Jacobian{
      radial + p.x * radial_slope * p.x + 2.0 * lens.p1 * p.y + 6.0 * lens.p2 * p.x,
      p.x * radial_slope * p.y + 2.0 * lens.p1 * p.x + 2.0 * lens.p2 * p.y,
      p.y * radial_slope * p.x + 2.0 * lens.p1 * p.x + 2.0 * lens.p2 * p.y,
      radial + p.y * radial_slope * p.y + 6.0 * lens.p1 * p.y + 2.0 * lens.p2 * p.x,
  };
}

}  // namespace

// With k1 = 0.1, p1 = 0.01 and the rest 0, the point (1, 0) has radial 1.1 and goes to (1.1,
// 0.01).
LensPoint ApplyLens(const LensCoefficients& lens, LensPoint p) {
  const double r2 = p.x * p.x + p.y * p.y;
  const double radial = 1.0 + lens.k1 * r2 + lens.k2 * r2 * r2;
  return LensPoint{
      p.x * radial + 2.0 * lens.p1 * p.x * p.y + lens.p2 * (r2 + 2.0 * p.x * p.x),
      p.y * radial + lens.p1 * (r2 + 2.0 * p.y * p.y) + 2.0 * lens.p2 * p.x * p.y,
  };
}

std::optional<LensPoint> InvertLens(const LensCoefficients& lens, LensPoint target) {
  LensPoint guess = target;
  for (int step = 0; step < kMaxNewtonSteps; ++step) {
    const LensPoint mapped = ApplyLens(lens, guess);
    const double dx = mapped.x - target.x;
    const double dy = mapped.y - target.y;
    if (std::hypot(dx, dy) < kConvergedDistance) return guess;
    const Jacobian j = LensJacobian(lens, guess);
    const double determinant = j.xx * j.yy - j.xy * j.yx;
    // A NaN distance fails the convergence test above and ends here, since the determinant is then
    // not finite either.
    if (!std::isfinite(determinant) || std::abs(determinant) < 1e-12) return std::nullopt;
    // Solves the 2 × 2 system by Cramer's rule. With k1 = 0.1 alone and target (1.1, 0), the first
    // step is 0.1331 / 1.363, taking x from 1.1 to about 1.0023; the answer is 1.
    guess.x -= (j.yy * dx - j.xy * dy) / determinant;
    guess.y -= (j.xx * dy - j.yx * dx) / determinant;
  }
  return std::nullopt;
}

std::optional<StValue> LensMapValue(const LensCoefficients& lens, bool undistort, int x, int y,
                                    int width, int height) {
  const double centre_x = 0.5 * width;
  const double centre_y = 0.5 * height;
  // One unit serves both axes, so radii stay circular: 800 × 600 gives 500, and column 0 lies at
  // (0.5 - 400) / 500 = -0.799.
  const double unit = 0.5 * std::hypot(static_cast<double>(width), static_cast<double>(height));
  // Pixel centres, in pixels from the top-left corner, then normalised about the image centre.
  const LensPoint here{(x + 0.5 - centre_x) / unit, (y + 0.5 - centre_y) / unit};
  std::optional<LensPoint> source = undistort ? InvertLens(lens, here) : ApplyLens(lens, here);
  if (!source) return std::nullopt;
  const double source_x = source->x * unit + centre_x;
  const double source_y = source->y * unit + centre_y;
  return StValue{source_x / width, 1.0 - source_y / height};
}

StMap LensMap(const LensCoefficients& lens, bool undistort, int width, int height) {
  StMap map(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = map.index(x, y);
      const auto value = LensMapValue(lens, undistort, x, y, width, height);
      if (!value) {
        // Alpha is written only for failures; other pixels keep what the StMap constructor set.
        map.alpha[i] = 0.0f;
        continue;
      }
      map.s[i] = static_cast<float>(value->s);
      map.t[i] = static_cast<float>(value->t);
    }
  }
  return map;
}

}  // namespace pelliwog
