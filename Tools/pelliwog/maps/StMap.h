// An ST map in memory, as the effect reads one, for the commands that work on map files:
// inspect, convert and invert.
//
// s counts across from the left and t up from the bottom, both normalised to the size of the
// image the map reads (the input), and the effect takes (s, t) = ((i + 0.5) / W, (j + 0.5) / H)
// as the centre of input column i, row j counted from the bottom. In pixels from the input's
// top-left corner, where column i spans i to i + 1, the effect samples at
//   X = s W,  Y = (1 - t) H,
// and the map's own pixel x, stored row y sits at (x + 0.5, y + 0.5) in its own frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/MemoryBudget.h"
#include "common/StoredType.h"

namespace pelliwog {

struct StMap {
  StMap() = default;
  // s and t 0, alpha 1.
  StMap(int map_width, int map_height)
      : width(map_width),
        height(map_height),
        s(static_cast<std::size_t>(map_width) * static_cast<std::size_t>(map_height), 0.0f),
        t(s.size(), 0.0f),
        alpha(s.size(), 1.0f) {}

  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }
  std::size_t pixel_count() const { return s.size(); }

  int width = 0;
  int height = 0;
  // One value per pixel, rows top first as files store them.
  std::vector<float> s;
  std::vector<float> t;
  std::vector<float> alpha;
};

// The bytes of an StMap of this size: s, t and alpha.
inline std::uint64_t StMapBytes(ImageSize size) { return PixelCount(size) * 3 * sizeof(float); }

// Where the effect samples, in input pixels from the top-left corner.
inline double SourceX(double s, int input_width) { return s * input_width; }
inline double SourceY(double t, int input_height) { return (1.0 - t) * input_height; }

// The map values that sample at (X, Y), the inverse of the two above.
inline double SFromSourceX(double x, int input_width) { return x / input_width; }
inline double TFromSourceY(double y, int input_height) { return 1.0 - y / input_height; }

}  // namespace pelliwog
