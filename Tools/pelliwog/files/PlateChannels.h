// Which of a plate's channels go through the effect, in which render and which of the world's
// four slots, and where each comes out.
//
// The first render takes the colour channels and alpha exactly as a plate has always been read
// (ImageFiles.h: R, G, B and A by name, or the non-alpha channels in order; one channel is grey).
// Every other channel kept (AOV layers, Z...) goes through further renders of the same map, four
// to a render, in the world's red, green, blue and alpha slots; with premultiply the effect does
// not read the input's alpha but writes the map's, so then they go three to a render, and a
// plate without alpha gains one: the map's, named A, after the colour channels.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace pelliwog {

enum WorldSlot { kSlotRed = 0, kSlotGreen = 1, kSlotBlue = 2, kSlotAlpha = 3 };

struct RenderPass {
  // The plate channel read into each slot (red, green, blue, alpha), -1 for none.
  std::array<int, 4> channels{-1, -1, -1, -1};
  // The value a slot without a channel holds.
  std::array<float, 4> missing{0.0f, 0.0f, 0.0f, 0.0f};
};

// In ChannelLayout::kept: the map's alpha, which --premultiply writes, where the plate has none.
constexpr int kMapAlpha = -1;

struct ChannelLayout {
  // The plate channels written out, in the plate's order, and kMapAlpha where it is added.
  std::vector<int> kept;
  std::vector<RenderPass> passes;
  struct Source {
    int pass = 0;
    int slot = 0;
  };
  std::vector<Source> sources;  // one for each kept channel
  int alpha = -1;               // the kept channel that is the plate's alpha, -1 for none
};

// `names`: the plate's channels; `alpha_channel`: the one the file declares as alpha, or -1;
// `subset`: the names --channels gives, or nothing for every channel (only then is the map's
// alpha added). Throws RunError naming `path` and the plate's channels when a name in `subset`
// is not one of them.
ChannelLayout LayOutChannels(const std::string& path, const std::vector<std::string>& names,
                             int alpha_channel,
                             const std::optional<std::vector<std::string>>& subset,
                             bool premultiply);

}  // namespace pelliwog
