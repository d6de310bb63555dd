// How pixel values pass between image files and the host's worlds: the one place the tool
// converts a channel value.
//
// Full scales: 8-bit files and worlds 255; 16-bit files 65535 but 16-bit worlds 32768 (the
// host's); float files (half or float) and float worlds 1.0.
//
// Into a world, every value goes through its normalised value n = file value / file full scale:
// - 8-bit world:  round(n × 255), 16-bit world: round(n × 32768), each saturated only at the
//   channel type's own limits (0-255, 0-65535), never at full scale: a float map red of 1.5
//   becomes 49152 in a 16-bit world, as the host's 16-bit maps allow. NaN becomes 0.
// - float world:  n as a float, never clamped; half and float files pass unchanged.
// So 8-bit files into 8-bit worlds and float files into float worlds keep every value, and a
// 16-bit file value v becomes round(v × 32768 / 65535), which never falls on a tie.
//
// Out of a world into a file of the world's type (8-bit, 16-bit or float):
// - 8-bit and float values are written as they are.
// - 16-bit: round(min(w, 32768) × 65535 / 32768), the one tie (w = 16384) rounding up. Values
//   above full scale, which only a map channel beyond 1.0 can carry, are written as 65535:
//   a 16-bit file holds nothing brighter.
// Every 16-bit world value 0-32768 survives world -> file -> world unchanged.
#pragma once

#include <cstdint>

#include "common/StoredType.h"
#include "headless/World.h"

namespace pelliwog {

// 255, 65535, or 1.0 for half and float.
double FileFullScale(StoredType type);

std::uint8_t World8FromNormalised(double normalised);
std::uint16_t World16FromNormalised(double normalised);
float World32FromNormalised(double normalised);

// The three above by the world's pixel type: WorldChannel<PF_Pixel16>::From(n).
template <class Pixel>
struct WorldChannel;
template <>
struct WorldChannel<PF_Pixel> {
  static A_u_char From(double normalised) { return World8FromNormalised(normalised); }
};
template <>
struct WorldChannel<PF_Pixel16> {
  static A_u_short From(double normalised) { return World16FromNormalised(normalised); }
};
template <>
struct WorldChannel<PF_PixelFloat> {
  static PF_FpShort From(double normalised) { return World32FromNormalised(normalised); }
};

std::uint16_t File16FromWorld16(std::uint16_t world);

// A world channel as a normalised value: 8-bit ÷ 255, 16-bit ÷ 32768, float as it is.
inline double NormalisedFromWorld(std::uint8_t value) { return value / 255.0; }
inline double NormalisedFromWorld(std::uint16_t value) { return value / 32768.0; }
inline double NormalisedFromWorld(float value) { return value; }

// Into 8 and 16-bit files: round(n × 255) and round(n × 65535), saturated at 0 and full scale,
// NaN as 0. From a 16-bit world this is File16FromWorld16, and from an 8-bit world into an 8-bit
// file every value is kept.
std::uint8_t File8FromNormalised(double normalised);
std::uint16_t File16FromNormalised(double normalised);

}  // namespace pelliwog
