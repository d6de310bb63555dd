/*
 * Sorts a plate's channels into renders and records, for each one kept, the render and slot it
 * comes back from. LayOutChannels filters by the subset, lets the colour render take its picks,
 * then walks the kept channels in plate order and hands the remaining ones to further renders. The
 * lists `kept` and `sources` run in parallel and `alpha` is an index into both, so an entry added
 * to one must be added to the other at the same place.
 */
#include "files/PlateChannels.h"

#include <algorithm>
#include <cstddef>

#include "common/Errors.h"

namespace pelliwog {

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
  return text;
}

// The order is the plate's, not the subset's: for a plate R,G,B,Z the subset Z,R gives 0 and 3. A
// name repeated in the subset adds nothing.
std::vector<int> KeptChannels(const std::string& path, const std::vector<std::string>& names,
                              const std::optional<std::vector<std::string>>& subset) {
  std::vector<int> kept;
  for (int c = 0; c < static_cast<int>(names.size()); ++c) {
    if (!subset || std::find(subset->begin(), subset->end(), names[c]) != subset->end()) {
      kept.push_back(c);
    }
  }
  if (subset) {
    for (const std::string& name : *subset) {
      if (std::find(names.begin(), names.end(), name) == names.end()) {
        throw RunError(path + ": --channels names " + name + ", but the plate's channels are " +
                       Joined(names));
      }
    }
  }
  return kept;
}

int KeptNamed(const std::vector<std::string>& names, const std::vector<int>& kept,
              const char* name) {
  for (const int c : kept) {
    if (names[c] == name) return c;
  }
  return -1;
}

// The colour and alpha render: the same picks as a plate read into one world.
RenderPass ColourPass(const std::vector<std::string>& names, const std::vector<int>& kept,
                      int alpha_channel) {
  RenderPass pass;
  pass.missing[kSlotAlpha] = 1.0f;
  // The declared alpha wins if it was kept; otherwise, as when alpha_channel is -1, a kept channel
  // named A serves.
  const bool alpha_kept = std::find(kept.begin(), kept.end(), alpha_channel) != kept.end();
  pass.channels[kSlotAlpha] = alpha_kept ? alpha_channel : KeptNamed(names, kept, "A");
  pass.channels[kSlotRed] = KeptNamed(names, kept, "R");
  pass.channels[kSlotGreen] = KeptNamed(names, kept, "G");
  pass.channels[kSlotBlue] = KeptNamed(names, kept, "B");
  // Either R or G is enough to go by name; a channel not picked is left for a further render.
  if (pass.channels[kSlotRed] >= 0 || pass.channels[kSlotGreen] >= 0) return pass;
  std::vector<int> colour;
  for (const int c : kept) {
    if (c != pass.channels[kSlotAlpha]) colour.push_back(c);
  }
  if (colour.size() == 1) {
    pass.channels[kSlotRed] = pass.channels[kSlotGreen] = pass.channels[kSlotBlue] = colour[0];
    return pass;
  }
  // Kept channels X,Y,Z,W put X, Y and Z in red, green and blue; W goes to a further render.
  for (std::size_t i = 0; i < colour.size() && i < 3; ++i) pass.channels[i] = colour[i];
  return pass;
}

// The effect writes the map's alpha into the colour render's alpha slot; it is written after the
// channels of that render, so an RGB plate comes out RGBA.
void AddMapAlpha(ChannelLayout* layout) {
  // Colour channels need not be adjacent: in B,G,Z,R the last one is at index 3, so the map's
  // alpha goes in at 4.
  std::size_t after_colour = 0;
  for (std::size_t k = 0; k < layout->sources.size(); ++k) {
    if (layout->sources[k].pass == 0) after_colour = k + 1;
  }
  const auto at = static_cast<std::ptrdiff_t>(after_colour);
  layout->kept.insert(layout->kept.begin() + at, kMapAlpha);
  layout->sources.insert(layout->sources.begin() + at, {0, kSlotAlpha});
  layout->alpha = static_cast<int>(after_colour);
}

}  // namespace

ChannelLayout LayOutChannels(const std::string& path, const std::vector<std::string>& names,
                             int alpha_channel,
                             const std::optional<std::vector<std::string>>& subset,
                             bool premultiply) {
  ChannelLayout layout;
  layout.kept = KeptChannels(path, names, subset);
  layout.passes.push_back(ColourPass(names, layout.kept, alpha_channel));
  const int slots_per_pass = premultiply ? 3 : 4;
  // Starting full makes the first extra channel open render 1. Five extras then take four slots
  // there and one in render 2, or three and two with premultiply.
  int free_slot = slots_per_pass;
  for (const int c : layout.kept) {
    // Fetched anew on each turn, since emplace_back below may move the passes and leave an older
    // reference dangling.
    const RenderPass& colour = layout.passes.front();
    // A grey plate's one channel sits in three slots: it comes out of red.
    const auto in_colour = std::find(colour.channels.begin(), colour.channels.end(), c);
    if (in_colour != colour.channels.end()) {
      const int slot = static_cast<int>(in_colour - colour.channels.begin());
      layout.sources.push_back({0, slot});
      if (slot == kSlotAlpha) layout.alpha = static_cast<int>(layout.sources.size()) - 1;
      continue;
    }
    if (free_slot == slots_per_pass) {
      layout.passes.emplace_back();
      free_slot = 0;
    }
    layout.passes.back().channels[free_slot] = c;
    layout.sources.push_back({static_cast<int>(layout.passes.size()) - 1, free_slot});
    ++free_slot;
  }
  // Has to follow the loop: the insertion point is only known once every source is placed.
  if (premultiply && layout.alpha < 0 && !subset) AddMapAlpha(&layout);
  return layout;
}

}  // namespace pelliwog
