#include "maps/MapInversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/Errors.h"

namespace pelliwog {

namespace {

// Which pixels a triangle covers is decided exactly, in whole multiples of 1/1024 pixel, so that
// triangles sharing an edge never both claim, nor both miss, a pixel centre on it. With points
// kept within 2^19 pixels of the origin every edge function fits a 64-bit integer.
constexpr int kSubpixelBits = 10;
constexpr double kSubpixels = 1 << kSubpixelBits;
constexpr double kFarthestPx = 524288.0;  // 2^19
// Triangles may cover the inverse this many times over before the map counts as noise.
constexpr std::size_t kCoverageBudget = 64;

// Coverage counts per inverse pixel, four bits for triangles of each orientation, saturating.
constexpr std::uint8_t kCountMask = 0x0f;
constexpr int kReversedShift = 4;

constexpr std::int64_t kHalfPixel = std::int64_t{1} << (kSubpixelBits - 1);

struct FixedPoint {
  std::int64_t x, y;
};

// A forward map pixel centre, or a point of the forward frame's edge, with the point F takes it
// to in the inverse's pixel grid.
struct Vertex {
  bool valid = false;
  double px = 0.0, py = 0.0;  // in the forward map: pixels from its top-left corner
  double x = 0.0, y = 0.0;    // F(P), in the inverse: pixels from its top-left corner
  FixedPoint fixed{0, 0};
};

// Snaps a vertex to the fixed-point grid, if it is finite and near enough.
void Settle(Vertex& v) {
  v.valid = std::isfinite(v.x) && std::isfinite(v.y) && std::abs(v.x) <= kFarthestPx &&
            std::abs(v.y) <= kFarthestPx;
  if (v.valid) v.fixed = FixedPoint{std::llround(v.x * kSubpixels), std::llround(v.y * kSubpixels)};
}

// The point on the frame's edge, half a pixel past the outermost centre `edge`: F continued
// along the line from `inner`, the next centre inwards (held when `inner` is `edge` itself).
Vertex Beyond(const Vertex& edge, const Vertex& inner, double px, double py) {
  Vertex v;
  v.px = px;
  v.py = py;
  if (!edge.valid || !inner.valid) return v;
  v.x = 1.5 * edge.x - 0.5 * inner.x;
  v.y = 1.5 * edge.y - 0.5 * inner.y;
  Settle(v);
  return v;
}

std::int64_t Cross(FixedPoint a, FixedPoint b, FixedPoint c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// True when the point p lies on the inner side of the edge a -> b of a triangle turning
// `orientation` (+1 or -1). A point exactly on the edge is taken as moved by an infinitely small
// step right and a yet smaller step down, so that exactly one of two triangles sharing the edge
// takes it.
bool Inside(FixedPoint a, FixedPoint b, FixedPoint p, int orientation) {
  std::int64_t side = Cross(a, b, p);
  if (side == 0) side = b.y != a.y ? a.y - b.y : b.x - a.x;
  return orientation > 0 ? side > 0 : side < 0;
}

class Rasteriser {
 public:
  Rasteriser(const StMap& forward, ImageSize inverse_size)
      : forward_(forward),
        inverse_size_(inverse_size),
        result_{StMap(inverse_size.width, inverse_size.height), 0, 0},
        counts_(result_.map.pixel_count(), 0),
        budget_(kCoverageBudget * (result_.map.pixel_count() + forward.pixel_count())) {}

  // The cells lie between rows of vertices: the frame's top edge, each row of pixel centres,
  // the bottom edge; and across, the left edge, each pixel centre, the right edge. So the half
  // pixel beyond the outermost centres is covered too, and an identity inverts to itself.
  Inversion Run() {
    std::vector<Vertex> upper = Row(0);
    std::vector<Vertex> lower;
    for (int row = 1; row < forward_.height + 2; ++row) {
      lower = Row(row);
      for (std::size_t x = 0; x + 1 < upper.size(); ++x) {
        const Vertex& v00 = upper[x];
        const Vertex& v10 = upper[x + 1];
        const Vertex& v01 = lower[x];
        const Vertex& v11 = lower[x + 1];
        if (!v00.valid || !v10.valid || !v01.valid || !v11.valid) continue;
        // Split along the diagonal from top-left to bottom-right.
        DrawTriangle(v00, v10, v11);
        DrawTriangle(v00, v11, v01);
      }
      std::swap(upper, lower);
    }
    Resolve();
    return std::move(result_);
  }

 private:
  // Stored row `y` of pixel centres, between the frame's left and right edges.
  std::vector<Vertex> CentreRow(int y) const {
    const int width = forward_.width;
    std::vector<Vertex> row(static_cast<std::size_t>(width) + 2);
    for (int x = 0; x < width; ++x) {
      const std::size_t i = forward_.index(x, y);
      Vertex& v = row[x + 1];
      v.px = x + 0.5;
      v.py = y + 0.5;
      if (!(forward_.alpha[i] > 0.0f)) continue;
      v.x = SourceX(forward_.s[i], inverse_size_.width);
      v.y = SourceY(forward_.t[i], inverse_size_.height);
      Settle(v);
    }
    row.front() = Beyond(row[1], row[std::min(2, width)], 0.0, y + 0.5);
    row.back() = Beyond(row[width], row[std::max(1, width - 1)], width, y + 0.5);
    return row;
  }

  // Row `row` of vertices: 0 is the top edge, 1 to height the pixel centres, then the bottom
  // edge.
  std::vector<Vertex> Row(int row) const {
    const int height = forward_.height;
    if (row >= 1 && row <= height) return CentreRow(row - 1);
    const bool top = row == 0;
    const std::vector<Vertex> edge = CentreRow(top ? 0 : height - 1);
    const std::vector<Vertex> inner =
        CentreRow(top ? std::min(1, height - 1) : std::max(0, height - 2));
    std::vector<Vertex> beyond(edge.size());
    for (std::size_t x = 0; x < edge.size(); ++x) {
      beyond[x] = Beyond(edge[x], inner[x], edge[x].px, top ? 0.0 : height);
    }
    return beyond;
  }

  // Draws the triangle (p, q, r): the pixels whose centres R it covers take the P that F takes
  // to R, both interpolated linearly over the triangle.
  void DrawTriangle(const Vertex& p, const Vertex& q, const Vertex& r) {
    const std::int64_t area = Cross(p.fixed, q.fixed, r.fixed);
    if (area == 0) return;
    const int orientation = area > 0 ? 1 : -1;
    (orientation > 0 ? positive_ : negative_)++;

    // The pixel centres (i + 0.5) within the triangle's bounding box, clipped to the inverse.
    const auto first = [](std::int64_t low) {
      return static_cast<int>(std::ceil((low - kHalfPixel) / kSubpixels));
    };
    const auto last = [](std::int64_t high) {
      return static_cast<int>(std::floor((high - kHalfPixel) / kSubpixels));
    };
    const int first_i = std::max(0, first(std::min({p.fixed.x, q.fixed.x, r.fixed.x})));
    const int last_i =
        std::min(inverse_size_.width - 1, last(std::max({p.fixed.x, q.fixed.x, r.fixed.x})));
    const int first_j = std::max(0, first(std::min({p.fixed.y, q.fixed.y, r.fixed.y})));
    const int last_j =
        std::min(inverse_size_.height - 1, last(std::max({p.fixed.y, q.fixed.y, r.fixed.y})));
    if (first_i > last_i || first_j > last_j) return;
    const std::size_t box = static_cast<std::size_t>(last_i - first_i + 1) *
                            static_cast<std::size_t>(last_j - first_j + 1);
    if (box > budget_) {
      throw RunError("the map folds over itself at most of its pixels: it has no inverse");
    }
    budget_ -= box;

    // R = F(p) + a (F(q) - F(p)) + b (F(r) - F(p)), solved for a and b as doubles allow.
    const double qx = q.x - p.x, qy = q.y - p.y, rx = r.x - p.x, ry = r.y - p.y;
    const double determinant = qx * ry - qy * rx;
    if (determinant == 0.0) return;
    const std::uint8_t count_step = orientation > 0 ? 1 : 1 << kReversedShift;
    for (int j = first_j; j <= last_j; ++j) {
      for (int i = first_i; i <= last_i; ++i) {
        const FixedPoint centre{(static_cast<std::int64_t>(i) << kSubpixelBits) + kHalfPixel,
                                (static_cast<std::int64_t>(j) << kSubpixelBits) + kHalfPixel};
        if (!Inside(p.fixed, q.fixed, centre, orientation) ||
            !Inside(q.fixed, r.fixed, centre, orientation) ||
            !Inside(r.fixed, p.fixed, centre, orientation)) {
          continue;
        }
        const std::size_t k = result_.map.index(i, j);
        Count(k, count_step);
        const double dx = i + 0.5 - p.x, dy = j + 0.5 - p.y;
        const double a = (dx * ry - dy * rx) / determinant;
        const double b = (qx * dy - qy * dx) / determinant;
        const double px = p.px + a * (q.px - p.px) + b * (r.px - p.px);
        const double py = p.py + a * (q.py - p.py) + b * (r.py - p.py);
        result_.map.s[k] = static_cast<float>(SFromSourceX(px, forward_.width));
        result_.map.t[k] = static_cast<float>(TFromSourceY(py, forward_.height));
      }
    }
  }

  void Count(std::size_t k, std::uint8_t step) {
    const int shift = step == 1 ? 0 : kReversedShift;
    if (((counts_[k] >> shift) & kCountMask) < kCountMask) counts_[k] += step;
  }

  // A pixel keeps its value only when one triangle of the prevailing orientation covers it.
  void Resolve() {
    const std::uint8_t only_prevailing = positive_ >= negative_ ? 1 : 1 << kReversedShift;
    for (std::size_t k = 0; k < counts_.size(); ++k) {
      const bool covered = counts_[k] != 0;
      const bool kept = counts_[k] == only_prevailing;
      result_.map.alpha[k] = kept ? 1.0f : 0.0f;
      if (!kept) result_.map.s[k] = result_.map.t[k] = 0.0f;
      result_.covered += kept ? 1 : 0;
      result_.folded += covered && !kept ? 1 : 0;
    }
  }

  const StMap& forward_;
  ImageSize inverse_size_;
  Inversion result_;
  std::vector<std::uint8_t> counts_;
  std::size_t budget_;
  std::size_t positive_ = 0;
  std::size_t negative_ = 0;
};

}  // namespace

Inversion InvertMap(const StMap& forward, ImageSize inverse_size) {
  return Rasteriser(forward, inverse_size).Run();
}

std::uint64_t InversionBytes(ImageSize inverse_size) {
  // Scratch per pixel: one coverage count while drawing; one double per error while measuring;
  // while filling, a ring number and, at worst, a frontier and its successor of indices, each
  // grown to twice what it holds.
  const std::uint64_t drawing = sizeof(std::uint8_t);
  const std::uint64_t measuring = sizeof(double);
  const std::uint64_t filling = sizeof(std::uint32_t) + 2 * sizeof(std::size_t);
  return StMapBytes(inverse_size) +
         PixelCount(inverse_size) * std::max({drawing, measuring, filling});
}

void FillHoles(StMap& map) {
  const std::size_t count = map.pixel_count();
  // 0: a hole not reached yet; otherwise the ring a pixel was filled in (1: had a value).
  std::vector<std::uint32_t> ring(count, 0);
  std::vector<std::size_t> frontier;
  for (std::size_t k = 0; k < count; ++k) {
    if (map.alpha[k] > 0.0f) {
      ring[k] = 1;
      frontier.push_back(k);
    }
  }
  std::vector<std::size_t> next;
  for (std::uint32_t level = 1; !frontier.empty(); ++level) {
    next.clear();
    for (const std::size_t k : frontier) {
      const int x = static_cast<int>(k % map.width), y = static_cast<int>(k / map.width);
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= map.width || ny >= map.height) continue;
          const std::size_t n = map.index(nx, ny);
          if (ring[n] != 0) continue;
          ring[n] = level + 1;
          next.push_back(n);
        }
      }
    }
    // Each new pixel takes the mean of its neighbours from earlier rings.
    for (const std::size_t k : next) {
      const int x = static_cast<int>(k % map.width), y = static_cast<int>(k / map.width);
      double s = 0.0, t = 0.0;
      int from = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= map.width || ny >= map.height) continue;
          const std::size_t n = map.index(nx, ny);
          if (ring[n] == 0 || ring[n] > level) continue;
          s += map.s[n];
          t += map.t[n];
          ++from;
        }
      }
      map.s[k] = static_cast<float>(s / from);
      map.t[k] = static_cast<float>(t / from);
    }
    frontier.swap(next);
  }
}

RoundTrip MeasureRoundTrip(const StMap& forward, const StMap& inverse) {
  std::vector<double> errors;
  errors.reserve(inverse.pixel_count());
  for (int j = 0; j < inverse.height; ++j) {
    for (int i = 0; i < inverse.width; ++i) {
      const std::size_t k = inverse.index(i, j);
      if (!(inverse.alpha[k] > 0.0f)) continue;
      // The forward map's value at P, bilinearly between its pixel centres (at whole numbers
      // after taking off half a pixel), clamped to the map's edge.
      const double u = SourceX(inverse.s[k], forward.width) - 0.5;
      const double v = SourceY(inverse.t[k], forward.height) - 0.5;
      const int u0 = std::clamp(static_cast<int>(std::floor(u)), 0, std::max(0, forward.width - 2));
      const int v0 =
          std::clamp(static_cast<int>(std::floor(v)), 0, std::max(0, forward.height - 2));
      const int u1 = std::min(u0 + 1, forward.width - 1), v1 = std::min(v0 + 1, forward.height - 1);
      const double fu = u - u0, fv = v - v0;
      const auto at = [&](const std::vector<float>& plane) {
        const double top =
            plane[forward.index(u0, v0)] * (1.0 - fu) + plane[forward.index(u1, v0)] * fu;
        const double bottom =
            plane[forward.index(u0, v1)] * (1.0 - fu) + plane[forward.index(u1, v1)] * fu;
        return top * (1.0 - fv) + bottom * fv;
      };
      const double x = SourceX(at(forward.s), inverse.width);
      const double y = SourceY(at(forward.t), inverse.height);
      const double error = std::hypot(x - (i + 0.5), y - (j + 0.5));
      // A P on the edge of a cell whose neighbour has no value reads that neighbour's NaN: the
      // pixel is measured nowhere rather than wrongly.
      if (std::isfinite(error)) errors.push_back(error);
    }
  }
  RoundTrip trip;
  trip.pixels = errors.size();
  if (errors.empty()) return trip;
  trip.max_px = *std::max_element(errors.begin(), errors.end());
  const auto middle = errors.begin() + static_cast<std::ptrdiff_t>(errors.size() / 2);
  std::nth_element(errors.begin(), middle, errors.end());
  trip.median_px = *middle;
  return trip;
}

}  // namespace pelliwog
