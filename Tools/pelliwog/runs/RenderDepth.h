// The depth frames render at.
#pragma once

#include <optional>

#include "files/ImageFiles.h"
#include "files/Plates.h"
#include "headless/World.h"

namespace pelliwog {

// --depth when given, otherwise 32: a float render keeps every value an 8-bit, 16-bit, half or
// float file holds, where the host's 8 and 16-bit worlds would round a plate's values to their
// own steps and range and the integer kernels truncate what they filter. Warns on stderr when
// --depth holds the map in coarser steps than its file (with the step in the plate's pixels),
// or the plate's values in coarser steps or a narrower range than its file.
headless::Depth ChooseRenderDepth(std::optional<headless::Depth> option, const ImageInfo& map,
                                  const PlateHeader& plate);

}  // namespace pelliwog
