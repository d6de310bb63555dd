// Whole smart-render frames through the headless host and the built module: any parameter
// values, any world sizes up to a few dozen pixels (empty ones included), any depth, any pixel
// bytes, layers with and without pixels. After every frame the module must hold no suite and
// have left no handle.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Pelliwog_Parameters.h"
#include "headless/Host.h"
#include "headless/World.h"

namespace {

const A_long kMaxSide = 24;
const headless::Depth kDepths[] = {headless::Depth::k8, headless::Depth::k16, headless::Depth::k32};

headless::Host& LoadedHost() {
  static const std::unique_ptr<headless::Host> host = [] {
    std::string error;
    // One worker: the fuzzer runs many small frames, and threads only add noise to them.
    auto loaded = headless::Host::Load(PELLIWOG_MODULE_PATH, &error, headless::Host::Options{1});
    if (!loaded || loaded->GlobalSetup() != PF_Err_NONE || loaded->ParamsSetup() != PF_Err_NONE) {
      std::fprintf(stderr, "cannot prepare %s: %s\n", PELLIWOG_MODULE_PATH, error.c_str());
      std::abort();
    }
    return loaded;
  }();
  return *host;
}

std::unique_ptr<headless::World> MakeWorld(FuzzedDataProvider& data, headless::Depth depth) {
  const A_long width = data.ConsumeIntegralInRange<A_long>(0, kMaxSide);
  const A_long height = data.ConsumeIntegralInRange<A_long>(0, kMaxSide);
  const A_long padding = data.ConsumeIntegralInRange<A_long>(0, 4) * 4;
  auto world = std::make_unique<headless::World>(width, height, depth, padding);
  const std::size_t row_size = static_cast<std::size_t>(width) * headless::PixelSize(depth);
  for (A_long y = 0; y < height; ++y) {
    const std::string bytes = data.ConsumeBytesAsString(row_size);
    std::copy(bytes.begin(), bytes.end(), world->row<char>(y));
  }
  return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  headless::Host& host = LoadedHost();
  const headless::Depth depth = data.PickValueInArray(kDepths);
  headless::FrameSetup setup;
  setup.params[PARAM_MODE] = data.ConsumeIntegral<A_long>();
  setup.params[PARAM_FILTER] = data.ConsumeIntegral<A_long>();
  setup.params[PARAM_OFFSET] = data.ConsumeIntegral<A_long>();
  setup.params[PARAM_PREMULTIPLY] = data.ConsumeIntegral<A_long>();
  setup.map_has_pixels = data.ConsumeBool();
  setup.input_has_pixels = data.ConsumeBool();
  const bool with_input = data.ConsumeBool();
  auto map = MakeWorld(data, depth);
  auto input = MakeWorld(data, depth);
  setup.map = map.get();
  setup.input = with_input ? input.get() : nullptr;

  host.ResetCounts();
  const headless::FrameTrace trace = host.RunFrame(setup);
  if (host.SuitesAcquired() != host.SuitesReleased() || host.LiveHandles() != 0) {
    std::fprintf(stderr, "frame left %d suites held and %ld handles live (result %d)\n",
                 host.SuitesAcquired() - host.SuitesReleased(), host.LiveHandles(), trace.err());
    std::abort();
  }
  return 0;
}
