// Fixed frames that the Linux and the Windows builds of the module must render alike.
//
// Every world is built with single-precision +, -, * and / only (no library mathematics, whose
// last bit differs between the two C runtimes), so both builds start from the same bits. The map
// reaches past the input's edges and jitters its positions so that every filter meets many
// sub-pixel fractions; its alpha varies for Premultiply. The input's pixels identify their own
// position. Both worlds have padded rows. The float scenes come twice more with non-finite map
// values (NaN, infinities) at scattered pixels, so that NaN outputs are compared too, and once
// more with quiet NaNs of many payloads and both signs in scattered input channels and map alphas,
// where filters and premultiply meet two NaNs at once and must keep the same one everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "headless/Host.h"
#include "headless/World.h"

namespace pixel_scenes {

constexpr A_long kMapWidth = 29;  // the output's width too: it covers the map

struct Scene {
  std::string name;  // also the file name of the Linux build's pixels
  headless::Depth depth;
  headless::FrameParams params;
  bool non_finite_map = false;  // NaN and infinite red, green or alpha at scattered map pixels
  bool nan_input = false;       // quiet NaNs in scattered input channels and map alphas
};

// Every mode, filter, offset and premultiply setting that the module tells apart, per depth.
std::vector<Scene> AllScenes();

// Renders `scene` through `host` (set up by the caller) and returns the output's pixels, row
// after row without the row padding. Throws std::runtime_error when the frame fails.
std::vector<std::uint8_t> Render(headless::Host& host, const Scene& scene);

}  // namespace pixel_scenes
