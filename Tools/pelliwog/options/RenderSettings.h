// What the user chose of the effect's parameters for a render, as the values of the effect's
// popups (Pelliwog_Parameters.h). Only commands/EffectParams.h places them at the effect's
// parameter indices.
#pragma once

#include "Pelliwog_Parameters.h"

namespace pelliwog {

struct RenderSettings {
  int filter = kFilterPopup.dephault;  // --filter, by its choice's name
  int offset = kOffsetPopup.dephault;  // --offset half (ST maps) or none (UV maps)
  bool premultiply = false;            // multiply by the map's alpha, which becomes the output's
};

}  // namespace pelliwog
