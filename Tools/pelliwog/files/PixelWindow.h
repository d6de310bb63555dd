// A rectangle of pixels in an image's own coordinates, as OpenEXR's data and display windows
// are: x across from the left, y down from the top, width and height in pixels.
#pragma once

#include <algorithm>

namespace pelliwog {

struct PixelWindow {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int right() const { return x + width; }    // one past the last column
  int bottom() const { return y + height; }  // one past the last row
  bool contains(const PixelWindow& other) const {
    return other.x >= x && other.y >= y && other.right() <= right() && other.bottom() <= bottom();
  }
  bool operator==(const PixelWindow& other) const {
    return x == other.x && y == other.y && width == other.width && height == other.height;
  }
  bool operator!=(const PixelWindow& other) const { return !(*this == other); }
};

// The smallest window holding both.
inline PixelWindow UnionOf(const PixelWindow& a, const PixelWindow& b) {
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  return PixelWindow{left, top, std::max(a.right(), b.right()) - left,
                     std::max(a.bottom(), b.bottom()) - top};
}

}  // namespace pelliwog
