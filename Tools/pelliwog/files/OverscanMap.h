// A map brought into the frame of an input world larger than the plate's display window.
//
// The map's s and t span the display window D. The input world covers a window U holding D and
// the data window beyond it, and the effect spans U with s and t, so each map value is moved to
//   s' = (s D.width + D.x - U.x) / U.width,
//   t' = (t D.height + U.bottom - D.bottom) / U.height   (t counts up from the bottom),
// which addresses the same plate pixel with or without the effect's half-pixel offset. Each is
// worked out in double precision and rounded once to float: float maps only. NaN and infinite
// values stay as they are.
#pragma once

#include <memory>

#include "files/PixelWindow.h"
#include "headless/World.h"

namespace pelliwog {

// A float copy of `map` in the frame of `world`, which holds `display`.
std::unique_ptr<headless::World> MapInWorldFrame(const headless::World& map,
                                                 const PixelWindow& display,
                                                 const PixelWindow& world);

}  // namespace pelliwog
