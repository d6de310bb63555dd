/*
 * Converts channel values through a normalised double in which 1.0 is full scale, except in
 * File16FromWorld16, which works in integers alone. Each integer result made from a normalised
 * value passes through RoundAndSaturate, so the narrowing cast that follows is in range.
 */
#include "files/DepthConversion.h"

#include <algorithm>
#include <cmath>

namespace pelliwog {

namespace {

constexpr double kWorld8FullScale = 255.0;
constexpr double kWorld16FullScale = 32768.0;
constexpr std::uint32_t kWorld16FullScaleInt = 32768;
constexpr std::uint32_t kFile16FullScaleInt = 65535;

// Rounds to the nearest whole number and saturates at the channel type's limits.
double RoundAndSaturate(double value, double type_max) {
  // Comparisons with NaN are false, so clamp would let it through, and casting NaN to an integer
  // is undefined behaviour.
  if (std::isnan(value)) return 0.0;
  return std::clamp(std::round(value), 0.0, type_max);
}

}  // namespace

double FileFullScale(StoredType type) {
  switch (type) {
    case StoredType::kUint8:
      return 255.0;
    case StoredType::kUint16:
      return 65535.0;
    case StoredType::kHalf:
    case StoredType::kFloat:
      break;
  }
  return 1.0;
}

std::uint8_t World8FromNormalised(double normalised) {
  return static_cast<std::uint8_t>(RoundAndSaturate(normalised * kWorld8FullScale, 255.0));
}

std::uint16_t World16FromNormalised(double normalised) {
  // The limit is the type's, not full scale: 2.0 gives 65536, which is cut to 65535.
  return static_cast<std::uint16_t>(RoundAndSaturate(normalised * kWorld16FullScale, 65535.0));
}

float World32FromNormalised(double normalised) { return static_cast<float>(normalised); }

std::uint8_t File8FromNormalised(double normalised) {
  return static_cast<std::uint8_t>(RoundAndSaturate(normalised * 255.0, 255.0));
}

std::uint16_t File16FromNormalised(double normalised) {
  return static_cast<std::uint16_t>(RoundAndSaturate(normalised * 65535.0, 65535.0));
}

std::uint16_t File16FromWorld16(std::uint16_t world) {
  // A world value of 40000 is cut to 32768 and gives 65535; 16384 gives (1073725440 + 16384) /
  // 32768 = 32768.
  const std::uint32_t in_range = std::min<std::uint32_t>(world, kWorld16FullScaleInt);
  // Adding half the divisor before the integer division rounds half up.
  return static_cast<std::uint16_t>((in_range * kFile16FullScaleInt + kWorld16FullScaleInt / 2) /
                                    kWorld16FullScaleInt);
}

}  // namespace pelliwog
