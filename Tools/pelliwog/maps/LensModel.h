// The Brown-Conrady lens model behind `pelliwog lensmap`, in double precision.
//
// Coordinates are normalised about the image centre, with the half diagonal as unit length, so
// the corners lie at radius 1 whatever the aspect ratio. With r² = x² + y²:
//   x' = x (1 + k1 r² + k2 r⁴) + 2 p1 x y + p2 (r² + 2 x²)
//   y' = y (1 + k1 r² + k2 r⁴) + p1 (r² + 2 y²) + 2 p2 x y
// with y counted downwards, as image rows are stored.
//
// The model takes a point of the distorted image to where it lies in the undistorted one, so a
// positive k1 is barrel distortion. An ST map tells each output pixel where to read the input:
// the distort map reads at the model of the pixel's position (the output is the input seen
// through the lens), the undistort map at its inverse. Rendering through one and then the
// other gives back the image, up to filtering.
#pragma once

#include <optional>

#include "maps/StMap.h"

namespace pelliwog {

struct LensCoefficients {
  double k1 = 0.0;
  double k2 = 0.0;
  double p1 = 0.0;
  double p2 = 0.0;
};

struct LensPoint {
  double x = 0.0;
  double y = 0.0;
};

LensPoint ApplyLens(const LensCoefficients& lens, LensPoint point);

// The point that ApplyLens takes to `target`, by Newton's method from `target` itself; none
// when the iteration does not settle (where a strong negative k1 folds the image over, no
// point reaches the corners).
std::optional<LensPoint> InvertLens(const LensCoefficients& lens, LensPoint target);

// Normalised ST value of a map pixel: s across from the left, t up from the bottom, both in
// the half-pixel convention ((i + 0.5) / size addresses the centre of pixel i).
struct StValue {
  double s = 0.0;
  double t = 0.0;
};

// The map value at column x, stored row y (top first) of a width × height map; none where the
// undistort map has no inverse.
std::optional<StValue> LensMapValue(const LensCoefficients& lens, bool undistort, int x, int y,
                                    int width, int height);

// The whole width × height map, read against an input of its own size; pixels where the
// undistort map has no inverse keep alpha 0.
StMap LensMap(const LensCoefficients& lens, bool undistort, int width, int height);

}  // namespace pelliwog
