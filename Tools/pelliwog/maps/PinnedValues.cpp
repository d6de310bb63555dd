#include "maps/PinnedValues.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "maps/MapInspection.h"

namespace pelliwog {

namespace {

// Which limits of one channel hold a pile of values.
struct PiledLimits {
  bool low = false;
  bool high = false;
};

PiledLimits PilesOf(const std::vector<float>& values, const std::vector<float>& alpha,
                    double band) {
  std::size_t at_low = 0, near_low = 0, at_high = 0, near_high = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!(alpha[i] > 0.0f)) continue;
    const double value = values[i];
    at_low += value == 0.0 ? 1 : 0;
    near_low += value > 0.0 && value <= band ? 1 : 0;
    at_high += value == 1.0 ? 1 : 0;
    near_high += value < 1.0 && value >= 1.0 - band ? 1 : 0;
  }
  return PiledLimits{at_low > 2 * near_low, at_high > 2 * near_high};
}

bool On(const PiledLimits& piles, float value) {
  return (piles.low && value == 0.0f) || (piles.high && value == 1.0f);
}

}  // namespace

double PinnedFraction(const StMap& map, StoredType type, ImageSize input) {
  if (type != StoredType::kUint8 && type != StoredType::kUint16) return 0.0;
  if (map.pixel_count() == 0) return 0.0;
  // A step and a half, so that the next code in is inside the band whichever way its float
  // rounds.
  const double type_step = 1.5 * StoredStep(type, 1.0);
  const PiledLimits s = PilesOf(map.s, map.alpha, std::max(type_step, 1.5 / input.width));
  const PiledLimits t = PilesOf(map.t, map.alpha, std::max(type_step, 1.5 / input.height));
  std::size_t pinned = 0;
  for (std::size_t i = 0; i < map.pixel_count(); ++i) {
    if (!(map.alpha[i] > 0.0f)) continue;
    pinned += On(s, map.s[i]) || On(t, map.t[i]) ? 1 : 0;
  }
  return static_cast<double>(pinned) / static_cast<double>(map.pixel_count());
}

}  // namespace pelliwog
