// The inverse of an ST map, for `pelliwog invert`: the map that undoes it (undistort <->
// redistort). Rendering through a map and then through its inverse gives back the image.
//
// A map takes each of its pixel centres P to a point F(P) of the input (StMap.h); the inverse
// takes each input pixel centre R back to the P with F(P) = R. Between pixel centres F is
// interpolated linearly over the two triangles of each cell (the square between four adjacent
// pixel centres, split along the diagonal from its top-left to its bottom-right corner). Each
// triangle is drawn into the inverse's pixel grid, and the pixels whose centres it covers take
// the interpolated P. The work is one pass over the cells plus the pixels they cover: linear in
// the number of pixels for a map that does not fold over itself.
//
// A pixel keeps alpha 0 where no triangle covers it (outside the map's image, or next to a pixel
// whose s or t is not finite or whose alpha is 0), and where the map folds: where it is covered
// by more than one triangle, or by one turned over against the map's prevailing orientation.
// Covered pixels have alpha 1. Blue plays no part.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ImageSize.h"
#include "maps/StMap.h"

namespace pelliwog {

struct Inversion {
  StMap map;  // `inverse_size`, normalised to the forward map's size
  std::size_t covered = 0;
  std::size_t folded = 0;  // pixels left empty because the forward map folds over them
};

// Throws RunError when the map folds over itself so much that the triangles cover the inverse
// many times over (noise rather than a map); the work stays bounded.
Inversion InvertMap(const StMap& forward, ImageSize inverse_size);

// The bytes an inverse of this size holds while it is made, measured (MeasureRoundTrip) and
// filled (FillHoles): its planes, and the largest scratch of those steps.
std::uint64_t InversionBytes(ImageSize inverse_size);

// Gives each pixel with alpha 0 the mean s and t of its nearest pixels with a value, growing
// outwards one ring of neighbours at a time; alpha stays 0. Linear in the number of pixels. A
// map without any pixel of alpha above 0 is left as it is.
void FillHoles(StMap& map);

// How well `inverse` undoes `forward`, over the inverse's covered pixels: for each, the distance
// in input pixels between its own centre R and F(inverse(R)), F interpolated bilinearly between
// the forward map's pixel centres as the effect would sample a map.
struct RoundTrip {
  std::size_t pixels = 0;
  double max_px = 0.0;
  double median_px = 0.0;
};
RoundTrip MeasureRoundTrip(const StMap& forward, const StMap& inverse);

}  // namespace pelliwog
