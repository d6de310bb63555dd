// What an output's file format keeps of the data and display windows it is given.
//
// Through OpenImageIO: OpenEXR keeps both; TIFF and DPX keep a data window at a non-negative
// origin and a display window at (0,0); PNG keeps the data window's origin, a negative one too,
// but no display window; JPEG keeps neither.
#pragma once

#include <optional>
#include <string>

#include "files/PixelWindow.h"

namespace pelliwog {

// What files like `path` lose of these windows ("its data window (-8,-8)-(23,15) reads back as
// (0,0)-(31,23)"), or nothing when they keep them. Found by writing a file of the data window's
// size (one 8-bit channel of zeros) with these windows under a temporary name beside `path`,
// reading its windows back and removing it. Not tried where nothing can be lost: OpenEXR, or a data
// window at (0,0) that is the display window. Throws RunError naming `path` when the trial file
// cannot be written.
std::optional<std::string> LostWindows(const std::string& path, const PixelWindow& data,
                                       const PixelWindow& display);

}  // namespace pelliwog
