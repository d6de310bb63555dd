/*
 * Renders benchmark frames either through the loaded module and its host or through a direct loop
 * over the same kernels. Both routes fix distortion mode, the half-pixel offset and no
 * premultiplication, and take the filter from the caller. Their settings must stay equal, or their
 * pixels and speeds can no longer be compared.
 */
#include "PelliwogRemap.h"

#include "Pelliwog_Parameters.h"
#include "PixelFunctions.h"
#include "PreparedDistortion.h"

namespace remap_bench {
namespace {

// As the host's iterate calls it: once per pixel, through a pointer, with the map pixel as `in`.
template <typename Pixel>
void RunPixels(pelliwog::kernels::PixelCall<Pixel> call, headless::World& map,
               headless::World& output) {
  // The output's size sets the loop bounds, so the map must have at least as many rows and
  // columns.
  for (A_long y = 0; y < output.height(); ++y) {
    Pixel* in = map.row<Pixel>(y);
    Pixel* out = output.row<Pixel>(y);
    for (A_long x = 0; x < output.width(); ++x) call.function(call.refcon, x, y, in + x, out + x);
  }
}

}  // namespace

std::unique_ptr<ModuleRemap> ModuleRemap::Load(std::string* error) {
  std::unique_ptr<headless::Host> host = headless::Host::Load(PELLIWOG_MODULE_PATH, error);
  if (!host) return nullptr;
  // Global setup runs first, and parameter setup is tried only if it succeeds.
  if (host->GlobalSetup() != PF_Err_NONE || host->ParamsSetup() != PF_Err_NONE) {
    *error = std::string("the module at ") + PELLIWOG_MODULE_PATH + " refused its setup";
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique here.
  return std::unique_ptr<ModuleRemap>(new ModuleRemap(std::move(host)));
}

PF_Err ModuleRemap::Render(RemapFrames& frames, A_long filter, headless::FrameResult* result) {
  const headless::FrameParams params{{PARAM_MODE, MODE_DISTORT},
                                     {PARAM_FILTER, filter},
                                     {PARAM_OFFSET, OFFSET_HALF_PIXEL},
                                     {PARAM_PREMULTIPLY, 0}};
  *result = host_->RenderFrame(params, frames.map, &frames.input);
  return result->err();
}

// Only pointers to the worlds are kept, so the frames and the output must outlive this object.
PlainLoop::PlainLoop(RemapFrames& frames, A_long filter, headless::World& output)
    : map_(&frames.map), output_(&output) {
  info_ = RenderInfo{};
  info_.map_world = frames.map.get();
  info_.input_world = frames.input.get();
  info_.filter = filter;
  info_.mode = MODE_DISTORT;
  info_.offset = OFFSET_HALF_PIXEL;
  info_.premultiply = 0;
}

// The map's depth picks the pixel type for both worlds; an output of another depth would be
// addressed with the wrong pixel size.
void PlainLoop::Render() {
  // Prepared for each frame, as the render handler prepares it.
  namespace kernels = pelliwog::kernels;
  kernels::PreparedDistortion prepared;
  switch (map_->depth()) {
    case headless::Depth::k8:
      RunPixels<PF_Pixel>(kernels::PrepareFilterImage8(&info_, &prepared), *map_, *output_);
      break;
    case headless::Depth::k16:
      RunPixels<PF_Pixel16>(kernels::PrepareFilterImage16(&info_, &prepared), *map_, *output_);
      break;
    case headless::Depth::k32:
      RunPixels<PF_PixelFloat>(kernels::PrepareFilterImage32(&info_, &prepared), *map_, *output_);
      break;
  }
}

}  // namespace remap_bench
