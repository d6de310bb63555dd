// What the user chose of the effect's parameters for a render: the tool's own names for them.
// Only commands/EffectParams.h turns them into the values the effect reads.
#pragma once

namespace pelliwog {

// --filter, in the order the effect's popup lists them.
enum class Filter { kNearest, kBilinear, kBicubic, kLanczos6 };

// --offset half (ST maps, whose values address pixel centres) or none (UV maps).
enum class PixelOffset { kHalf, kNone };

struct RenderSettings {
  Filter filter = Filter::kBilinear;
  PixelOffset offset = PixelOffset::kHalf;
  bool premultiply = false;  // multiply by the map's alpha, which becomes the output's
};

}  // namespace pelliwog
