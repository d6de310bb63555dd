// The depth frames render at, between the map's needs and the plate's.
#pragma once

#include <optional>

#include "files/ImageFiles.h"
#include "files/Plates.h"
#include "headless/World.h"

namespace pelliwog {

// --depth when given; otherwise the finer of the map file's and the plate's own depths (8, 16,
// or 32 for half and float files), and 32 when the plate's data window reaches outside its
// display window, since the map is then moved in float. Warns on stderr when --depth stores the
// map in coarser steps than its file holds, with the step in the plate's pixels.
headless::Depth ChooseRenderDepth(std::optional<headless::Depth> option, const ImageInfo& map,
                                  const PlateHeader& plate);

}  // namespace pelliwog
