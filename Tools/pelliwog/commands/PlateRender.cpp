/*
 * Renders the effect once for each world of a frame's plate, with the same parameters and map each
 * time, and collects the results in world order.
 */
#include "commands/PlateRender.h"

namespace pelliwog {

std::vector<std::unique_ptr<headless::World>> RenderPlate(EffectSession& effect,
                                                          const headless::FrameParams& params,
                                                          const FrameReader::Frame& frame,
                                                          const std::string& what) {
  std::vector<std::unique_ptr<headless::World>> renders;
  const std::size_t passes = frame.plate->worlds.size();
  for (std::size_t pass = 0; pass < passes; ++pass) {
    // The first render keeps the plain name; the second of "x" is called "x (channels, render 2)".
    const std::string part =
        pass == 0 ? what : what + " (channels, render " + std::to_string(pass + 1) + ")";
    renders.push_back(effect.Render(params, *frame.map, frame.plate->worlds[pass].get(), part));
  }
  return renders;
}

}  // namespace pelliwog
