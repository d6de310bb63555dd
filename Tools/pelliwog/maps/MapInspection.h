// What `pelliwog inspect` finds in an ST map: ranges, non-finite values and outliers, the
// pixel-centre convention, the orientation of t, the precision of the stored type, how much of
// the map samples outside the input, values an export clipped, folds, and alpha coverage. Pure
// arithmetic on the map's values (StMap.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/ImageSize.h"
#include "maps/StMap.h"

namespace pelliwog {

// The smallest step between two values the effect can read from a map of this type, near a
// value of magnitude `magnitude`, in normalised units. 16-bit files meet the host's 16-bit
// worlds, which hold 32768 steps per unit.
double StoredStep(StoredType type, double magnitude);

// Which identity the map follows where it is locally an identity: centres (x + 0.5) / W, as
// the effect reads maps; corners x / (W - 1); or uv x / W, the pixel corners of UV maps from 3D
// renders, which the effect reads with no half-pixel offset.
enum class Convention { kCentres, kCorners, kUv, kUnknown };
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
  std::size_t nan_count = 0;      // NaN values among s and t
  std::size_t inf_count = 0;      // infinite values among s and t
  std::size_t outlier_count = 0;  // finite values of s and t far outside the rest (ValueBulk.h)
  Convention convention = Convention::kUnknown;
  bool convention_judged = false;  // somewhere the type and size let the identities be told apart
  Orientation orientation = Orientation::kUnknown;
  double step_px = 0.0;  // the stored type's coarsest step over the values bar outliers, in px
  double outside_fraction = 0.0;  // pixels whose s or t lies outside [0, 1]
  double pinned_fraction = 0.0;   // pixels clipped onto an integer type's limit (PinnedValues.h)
  double fold_fraction = 0.0;     // the map's area turned over (MapFolds.h)
  double alpha_coverage = 0.0;    // pixels with alpha above 0
  std::vector<std::string> warnings;  // what makes the effect read the map other than meant
  std::vector<std::string> notes;     // what the map cannot tell, and how to learn it
};

// Steps above this many pixels show in renders as stair steps.
constexpr double kFinestVisibleStepPx = 0.125;

// The coarsest step of `type` over values of s up to `s_magnitude` and of t up to `t_magnitude`,
// in pixels of an input of `input` size.
double StepPx(StoredType type, double s_magnitude, double t_magnitude, ImageSize input);

// The warning for a step above kFinestVisibleStepPx, with its remedy; nothing below it.
std::optional<std::string> StepWarning(double step_px, StoredType type);

// Inspects `map`, stored as `type` and read against an input of `input` size.
MapReport InspectMap(const StMap& map, StoredType type, ImageSize input);

}  // namespace pelliwog
