// Values pinned at the limits of an integer map file: an export that clips s and t to 0-1 piles
// every position beyond the frame onto 0 or 1, and those pixels then read the edge pixel instead
// of where the map meant.
#pragma once

#include "common/ImageSize.h"
#include "maps/StMap.h"

namespace pelliwog {

// The share of the map's pixels whose s or t sits on a limit (0 or 1) where values pile up: more
// values on it than twice those within a band inside it (a step and a half of the type, or a
// pixel and a half if wider), as no smooth map gives. Float types have no limit a map comes near:
// 0. Pixels with alpha 0 do not count.
double PinnedFraction(const StMap& map, StoredType type, ImageSize input);

}  // namespace pelliwog
