// Every 8-bit channel value divided by 255.0 in single precision, worked out by the compiler. The
// 8-bit kernel decodes its map pixel with them: one load where the division would stand between
// the map pixel and the taps. The kernel tests check each quotient against the division at run
// time.
#pragma once

#include <array>
#include <cstddef>

namespace pelliwog::kernels {

constexpr std::array<float, 256> QuotientsBy255() {
  std::array<float, 256> quotients{};
  for (int value = 0; value < 256; ++value) {
    quotients[static_cast<std::size_t>(value)] = static_cast<float>(value) / 255.0f;
  }
  return quotients;
}

inline constexpr std::array<float, 256> kQuotientsBy255 = QuotientsBy255();

}  // namespace pelliwog::kernels
