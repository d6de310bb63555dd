// One frame's plate redrawn through its map: one render of the effect per input world.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commands/EffectSession.h"
#include "runs/FrameReader.h"

namespace pelliwog {

// The renders, in the order of the plate's channel layout, each at the map's size. Throws
// RunError naming `what`.
std::vector<std::unique_ptr<headless::World>> RenderPlate(EffectSession& effect,
                                                          const headless::FrameParams& params,
                                                          const FrameReader::Frame& frame,
                                                          const std::string& what);

}  // namespace pelliwog
