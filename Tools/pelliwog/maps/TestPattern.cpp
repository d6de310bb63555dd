#include "maps/TestPattern.h"

#include <algorithm>
#include <cmath>

namespace pelliwog {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Place {
  int x, y, width, height;
  double u() const { return (x + 0.5) / width; }   // 0 at the left edge, 1 at the right
  double v() const { return (y + 0.5) / height; }  // 0 at the top edge, 1 at the bottom
  double short_side() const { return std::min(width, height); }
};

Rgba Grey(double value) {
  const float level = static_cast<float>(value);
  return Rgba{level, level, level, 1.0f};
}

// Light and dark squares with a white one-pixel line every second square, kept off the image's
// edges so that taps clamped to an edge do not smear a line.
Rgba Checkerboard(const Place& p) {
  const int cell = std::max(2, static_cast<int>(p.short_side() / 12));
  if (p.x % (2 * cell) == cell || p.y % (2 * cell) == cell) return Grey(1.0);
  const bool light = ((p.x / cell) + (p.y / cell)) % 2 == 0;
  return light ? Rgba{0.62f, 0.64f, 0.66f, 1.0f} : Rgba{0.16f, 0.18f, 0.24f, 1.0f};
}

// A fully saturated hue at `hue` in [0, 1), scaled by `value`.
Rgba Hue(double hue, double value) {
  const double h = 6.0 * hue;
  const auto channel = [&](double offset) {
    const double distance = std::abs(std::fmod(h + offset, 6.0) - 3.0);
    return static_cast<float>(value * std::clamp(distance - 1.0, 0.0, 1.0));
  };
  return Rgba{channel(0.0), channel(4.0), channel(2.0), 1.0f};
}

// Top band: hues across, darkening downwards.
bool HueSweep(const Place& p, Rgba* out) {
  if (p.v() >= 0.1) return false;
  *out = Hue(p.u(), 1.0 - 0.5 * p.v() / 0.1);
  return true;
}

// Bottom band: red, green, blue and grey ramps from black on the left to full on the right.
bool Ramps(const Place& p, Rgba* out) {
  if (p.v() < 0.88) return false;
  const int strip = std::min(3, static_cast<int>((p.v() - 0.88) / 0.03));
  const float level = static_cast<float>(p.u());
  const Rgba strips[4] = {{level, 0.0f, 0.0f, 1.0f},
                          {0.0f, level, 0.0f, 1.0f},
                          {0.0f, 0.0f, level, 1.0f},
                          {level, level, level, 1.0f}};
  *out = strips[strip];
  return true;
}

// Centre: 36 black and white spokes, whose spacing falls below a pixel near the middle.
bool SiemensStar(const Place& p, Rgba* out) {
  const double dx = p.x + 0.5 - 0.5 * p.width;
  const double dy = p.y + 0.5 - 0.5 * p.height;
  if (std::hypot(dx, dy) > 0.22 * p.short_side()) return false;
  const double angle = std::atan2(dy, dx) + kPi;
  *out = Grey(static_cast<int>(angle / (2.0 * kPi) * 36.0) % 2 == 0 ? 0.95 : 0.05);
  return true;
}

// Left: a zone plate, cos(k r²), whose rings reach two pixels per cycle at its rim.
bool ZonePlate(const Place& p, Rgba* out) {
  const double radius = 0.16 * p.short_side();
  const double dx = p.x + 0.5 - 0.2 * p.width;
  const double dy = p.y + 0.5 - 0.5 * p.height;
  const double r2 = dx * dx + dy * dy;
  if (r2 > radius * radius) return false;
  *out = Grey(0.5 + 0.5 * std::cos(kPi / (2.0 * radius) * r2));
  return true;
}

// Right: vertical then horizontal line pairs, one to four pixels wide, in four groups each.
bool FineLines(const Place& p, Rgba* out) {
  const double u = p.u();
  const double v = p.v();
  if (u < 0.72 || u >= 0.96) return false;
  const bool vertical = v >= 0.3 && v < 0.45;
  const bool horizontal = v >= 0.55 && v < 0.7;
  if (!vertical && !horizontal) return false;
  const int group = std::min(3, static_cast<int>((u - 0.72) / 0.06));
  const int line_width = group + 1;
  const int across = vertical ? p.x : p.y;
  *out = Grey((across / line_width) % 2 == 0 ? 1.0 : 0.0);
  return true;
}

}  // namespace

Rgba TestPatternPixel(int x, int y, int width, int height) {
  const Place place{x, y, width, height};
  Rgba colour;
  // Earlier elements lie on top of later ones.
  for (const auto element : {HueSweep, Ramps, SiemensStar, ZonePlate, FineLines}) {
    if (element(place, &colour)) return colour;
  }
  return Checkerboard(place);
}

}  // namespace pelliwog
