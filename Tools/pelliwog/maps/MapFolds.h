// Where a map folds over itself: its local orientation reverses, so the render shows a stretch of
// the input twice, once mirrored, and the map has no inverse there. As `invert` does, each square
// of four neighbouring pixel centres is split along its top-left to bottom-right diagonal, and
// each triangle's orientation in the input compared with the map's prevailing one.
#pragma once

#include "common/ImageSize.h"
#include "maps/StMap.h"
#include "maps/ValueBulk.h"

namespace pelliwog {

// The share of triangles turned over against the prevailing orientation, among those whose
// corners have alpha above 0 and s and t within `s_bulk` and `t_bulk`, and whose orientation
// stands clear of the stored type's rounding (`step_px`, in input pixels). 0 when none counts.
double FoldFraction(const StMap& map, ImageSize input, const ValueBulk& s_bulk,
                    const ValueBulk& t_bulk, double step_px);

}  // namespace pelliwog
