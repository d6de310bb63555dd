// The frames every remap case reads: a barrel-lens ST map and a detailed input image of the same
// size, at one depth, in host-owned worlds. Built on first use and shared by every case of that
// size and depth, so all engines read the very same pixels.
#pragma once

#include <string>

#include "AE_Effect.h"
#include "headless/World.h"

namespace remap_bench {

struct FrameSize {
  A_long width;
  A_long height;

  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
  double Megapixels() const { return static_cast<double>(width) * height / 1e6; }
};

struct RemapFrames {
  headless::World map;    // ST map, the layer the effect is applied to
  headless::World input;  // the layer redrawn through it
};

RemapFrames& FramesOf(headless::Depth depth, const FrameSize& size);

}  // namespace remap_bench
