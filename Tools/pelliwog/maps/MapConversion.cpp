/*
 * Rewrites ST maps from one coordinate convention to another, value by value. FlipT and
 * CentresFromCorners work in place and leave alpha alone, while the pixel conversions build a new
 * map and copy alpha. `input` is the size of the image being read, which may differ from the map's
 * own.
 */
#include "maps/MapConversion.h"

namespace pelliwog {

namespace {

// For size 4, 0 becomes 0.125 and 1 becomes 0.875, the outermost pixel centres.
float CentreFromCorner(double value, int size) {
  return static_cast<float>((value * (size - 1) + 0.5) / size);
}

}  // namespace

void FlipT(StMap& map) {
  for (float& t : map.t) t = static_cast<float>(1.0 - t);
}

void CentresFromCorners(StMap& map, ImageSize input) {
  for (std::size_t i = 0; i < map.pixel_count(); ++i) {
    map.s[i] = CentreFromCorner(map.s[i], input.width);
    // The formula is symmetric under t to 1 - t, so this may run before or after FlipT, rounding
    // aside.
    map.t[i] = CentreFromCorner(map.t[i], input.height);
  }
}

StMap StFromPixels(const PixelMap& pixels, ImageSize input) {
  StMap map(pixels.width, pixels.height);
  for (std::size_t i = 0; i < map.pixel_count(); ++i) {
    // Column i's centre lies at i + 0.5 from the left edge, where the effect samples it.
    map.s[i] = static_cast<float>(SFromSourceX(pixels.x[i] + 0.5, input.width));
    map.t[i] = static_cast<float>(TFromSourceY(pixels.y[i] + 0.5, input.height));
  }
  map.alpha = pixels.alpha;
  return map;
}

PixelMap PixelsFromSt(const StMap& map, ImageSize input) {
  // Aggregate initialisation: the order must match PixelMap's fields.
  PixelMap pixels{map.width, map.height, std::vector<float>(map.pixel_count()),
                  std::vector<float>(map.pixel_count()), map.alpha};
  for (std::size_t i = 0; i < map.pixel_count(); ++i) {
    pixels.x[i] = static_cast<float>(SourceX(map.s[i], input.width) - 0.5);
    pixels.y[i] = static_cast<float>(SourceY(map.t[i], input.height) - 0.5);
  }
  return pixels;
}

}  // namespace pelliwog
