// The conversions of `pelliwog convert`, between the map conventions found in the wild and the
// one the effect reads (StMap.h). W and H are the size of the image the map reads.
//
//   --flip-t        t' = 1 - t                          (t = 0 at the top row to the bottom)
//   --from-corners  s' = (s (W - 1) + 0.5) / W          (x / (W - 1) to (x + 0.5) / W)
//                   t' = (t (H - 1) + 0.5) / H
//   --from-pixels   s  = (X + 0.5) / W,  t = 1 - (Y + 0.5) / H
//   --to-pixels     X  = s W - 0.5,      Y = (1 - t) H - 0.5
//
// Pixel coordinates X, Y are absolute, from the top-left, with the centre of column i at X = i
// (as OpenCV's remap maps hold them). Each value is computed in double precision.
#pragma once

#include <vector>

#include "common/ImageSize.h"
#include "maps/StMap.h"

namespace pelliwog {

void FlipT(StMap& map);

void CentresFromCorners(StMap& map, ImageSize input);

// The map's pixel coordinates, one value per pixel, rows top first, alpha kept.
struct PixelMap {
  int width = 0;
  int height = 0;
  std::vector<float> x;
  std::vector<float> y;
  std::vector<float> alpha;
};

StMap StFromPixels(const PixelMap& pixels, ImageSize input);
PixelMap PixelsFromSt(const StMap& map, ImageSize input);

}  // namespace pelliwog
