// Where the float filters read their taps: a grid of kTaps columns × kTaps source rows, each
// clamped to the input by itself, or, inside the input, a block of neighbouring pixels.
#pragma once

#include <cstddef>

#include "AE_Effect.h"
#include "PixelLanes.h"

namespace pelliwog::kernels {

// Columns kept as byte offsets and rows as addresses, so that reading a tap is one load. Column k
// and source row j count from the grid's first tap; rows run up the image.
template <int kTaps>
struct TapGrid {
  std::ptrdiff_t column_bytes[kTaps];
  const char* rows[kTaps];

  PixelLanes At(int k, int j) const { return LanesAt(rows[j] + column_bytes[k]); }
};

// Every tap inside the input: the first at `first`, the others 16 bytes to the right per column
// and one stored row up (rowbytes back) per source row.
struct InteriorTaps {
  const char* first;
  std::ptrdiff_t rowbytes;

  PixelLanes At(int k, int j) const {
    return LanesAt(first +
                   static_cast<std::ptrdiff_t>(k) *
                       static_cast<std::ptrdiff_t>(sizeof(PF_PixelFloat)) -
                   static_cast<std::ptrdiff_t>(j) * rowbytes);
  }
};

}  // namespace pelliwog::kernels
