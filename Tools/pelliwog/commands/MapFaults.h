// NaN and infinite values in a map about to be rendered, and what they do to the output.
//
// The output has one pixel per map pixel, each read through the map pixel at its own place. A
// map pixel whose s or t is NaN or infinite gives its output pixel no position: the effect's
// float filters then give NaN in every channel they filter (the colours, and alpha unless
// --premultiply copies the map's), and nearest gives the input's edge pixel on the value's side
// (the left column or top row for NaN). The map's alpha matters only with --premultiply, which
// multiplies the colours by it and writes it as the output's alpha. 8 and 16-bit output files
// store a NaN as 0 (and an infinity as 0 or full scale). Integer maps (8 and 16-bit worlds) hold
// no such values.
#pragma once

#include <cstddef>
#include <string>

#include "headless/World.h"
#include "maps/StMap.h"
#include "options/RenderSettings.h"

namespace pelliwog {

struct MapFaults {
  std::size_t nan_values = 0;       // among s and t
  std::size_t infinite_values = 0;  // among s and t
  std::size_t position_pixels = 0;  // map pixels with a NaN or infinite s or t
  std::size_t alpha_pixels = 0;     // others whose alpha is NaN or infinite, with premultiply
};

MapFaults CountMapFaults(const headless::World& map, const RenderSettings& settings);

// One line saying what the faults do to the output pixels, as an output of `stored` type holds
// them, or empty when there are none.
std::string DescribeMapFaults(const MapFaults& faults, const RenderSettings& settings,
                              StoredType stored);

}  // namespace pelliwog
