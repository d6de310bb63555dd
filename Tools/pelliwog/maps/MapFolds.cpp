#include "maps/MapFolds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace pelliwog {

namespace {

struct Point {
  bool valid = false;
  double x = 0.0, y = 0.0;  // where the effect samples, in input pixels from the top-left
};

// Twice the signed area of the triangle (a, b, c), positive for the identity's orientation in
// the map's top-first rows; and how far the type's rounding can move it.
struct Turn {
  double area = 0.0;
  double rounding = 0.0;
};

Turn TurnOf(const Point& a, const Point& b, const Point& c, double step_px) {
  const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
  // Each corner off by up to half a step per axis moves each edge by up to a step per axis.
  const double edges = std::hypot(ux, uy) + std::hypot(vx, vy);
  return Turn{ux * vy - uy * vx, std::sqrt(2.0) * step_px * edges + 2.0 * step_px * step_px};
}

}  // namespace

double FoldFraction(const StMap& map, ImageSize input, const ValueBulk& s_bulk,
                    const ValueBulk& t_bulk, double step_px) {
  const auto point = [&](int x, int y) {
    const std::size_t i = map.index(x, y);
    Point p;
    p.valid = map.alpha[i] > 0.0f && s_bulk.Holds(map.s[i]) && t_bulk.Holds(map.t[i]);
    p.x = SourceX(map.s[i], input.width);
    p.y = SourceY(map.t[i], input.height);
    return p;
  };
  std::size_t positive = 0, negative = 0;
  for (int y = 0; y + 1 < map.height; ++y) {
    for (int x = 0; x + 1 < map.width; ++x) {
      const Point p00 = point(x, y), p10 = point(x + 1, y);
      const Point p01 = point(x, y + 1), p11 = point(x + 1, y + 1);
      if (!p00.valid || !p10.valid || !p01.valid || !p11.valid) continue;
      for (const Turn turn : {TurnOf(p00, p10, p11, step_px), TurnOf(p00, p11, p01, step_px)}) {
        if (!(std::abs(turn.area) > turn.rounding)) continue;
        (turn.area > 0.0 ? positive : negative)++;
      }
    }
  }
  const std::size_t counted = positive + negative;
  if (counted == 0) return 0.0;
  return static_cast<double>(std::min(positive, negative)) / static_cast<double>(counted);
}

}  // namespace pelliwog
