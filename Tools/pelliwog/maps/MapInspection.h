// What `pelliwog inspect` finds in an ST map: ranges, non-finite values, the pixel-centre
// convention, the orientation of t, the precision of the stored type, how much of the map samples
// outside the input, and alpha coverage. Pure arithmetic on the map's values (StMap.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/ImageSize.h"
#include "maps/StMap.h"

namespace pelliwog {

// The smallest step between two values the effect can read from a map of this type, near a
// value of magnitude `magnitude`, in normalised units. 16-bit files meet the host's 16-bit
// worlds, which hold 32768 steps per unit.
double StoredStep(StoredType type, double magnitude);

// "uint8", "uint16", "half" or "float".
const char* StoredTypeName(StoredType type);

// Which identity the map follows where it is locally an identity: centres (x + 0.5) / W, as
// the effect reads maps, or corners x / (W - 1).
enum class Convention { kCentres, kCorners, kUnknown };
// Up: t rises from the bottom row, as the effect reads maps; down: t = 0 is the top row.
enum class Orientation { kUp, kDown, kUnknown };

struct ValueRange {
  bool any = false;  // false when no value is finite
  float min = 0.0f;
  float max = 0.0f;
};

struct MapReport {
  ValueRange s_range;
  ValueRange t_range;
  std::size_t nan_count = 0;  // NaN values among s and t
  std::size_t inf_count = 0;  // infinite values among s and t
  Convention convention = Convention::kUnknown;
  Orientation orientation = Orientation::kUnknown;
  double step_px = 0.0;           // the stored type's coarsest step here, in input pixels
  double outside_fraction = 0.0;  // pixels whose s or t lies outside [0, 1]
  double alpha_coverage = 0.0;    // pixels with alpha above 0
  std::vector<std::string> warnings;
};

// Steps above this many pixels show in renders as stair steps.
constexpr double kFinestVisibleStepPx = 0.125;

// Inspects `map`, stored as `type` and read against an input of `input` size.
MapReport InspectMap(const StMap& map, StoredType type, ImageSize input);

}  // namespace pelliwog
