// Pelliwog over the benchmark frames, two ways:
// - ModuleRemap: the built module loaded by path into the headless host, every frame a smart
//   pre-render and render, the output allocated by the host and filled by the module's pixel
//   function through the host's threaded iterate: the path a real host takes;
// - PlainLoop: the pixel function the render handler chooses, prepared as it prepares it, called
//   directly, once per pixel in a plain loop on one thread. The difference is what the host adds.
#pragma once

#include <memory>
#include <string>

#include "AE_Effect.h"
#include "RemapFrames.h"
#include "RenderInfo.h"
#include "headless/Host.h"
#include "headless/World.h"

namespace remap_bench {

class ModuleRemap {
 public:
  // The module the build put beside this program; null with `error` set when it cannot be loaded
  // or refuses its setup.
  static std::unique_ptr<ModuleRemap> Load(std::string* error);

  void SetThreads(int threads) { host_->SetIterateThreads(threads); }

  // One frame in distortion mode with the half-pixel offset; the host's error code, with the
  // output in `result`.
  PF_Err Render(RemapFrames& frames, A_long filter, headless::FrameResult* result);

 private:
  explicit ModuleRemap(std::unique_ptr<headless::Host> host) : host_(std::move(host)) {}
  std::unique_ptr<headless::Host> host_;
};

// Writes into `output`, a world of the map's size and depth: the host's own output world, so
// that both sides write to the same addresses (where buffers sit relative to each other changes
// the speed of both).
class PlainLoop {
 public:
  PlainLoop(RemapFrames& frames, A_long filter, headless::World& output);

  void Render();

 private:
  headless::World* map_;
  headless::World* output_;
  RenderInfo info_;
};

}  // namespace remap_bench
