/*
 * Builds the parameter index and value pairs for each render mode; blank sets the mode alone,
 * distort also the three render settings.
 */
#include "commands/EffectParams.h"

#include "Pelliwog_Parameters.h"

namespace pelliwog {

headless::FrameParams DistortParams(const RenderSettings& settings) {
  return {{PARAM_MODE, MODE_DISTORT},
          {PARAM_FILTER, settings.filter},
          {PARAM_OFFSET, settings.offset},
          {PARAM_PREMULTIPLY, settings.premultiply ? 1 : 0}};
}

headless::FrameParams BlankParams() { return {{PARAM_MODE, MODE_CREATE_BLANK}}; }

}  // namespace pelliwog
