// The memory `pelliwog distort` holds while it renders, checked before the first frame.
#pragma once

#include "headless/World.h"
#include "sequences/Sequence.h"

namespace pelliwog {

// Throws RunError, before any work, when the worlds of a frame at `depth` do not fit in the
// memory available: the map and input worlds (twice over for a sequence's, whose next frame is
// read while this one renders) and the output world, the map's size, the input and output
// worlds once for each of the `passes` renders that a plate's channels take. The sizes are those
// of `frame`'s files, which exist.
void CheckDistortMemory(const FramePattern& map, const FramePattern& input, int frame,
                        headless::Depth depth, int passes);

}  // namespace pelliwog
