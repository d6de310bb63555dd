// One frame's settings of the effect's popups and checkbox, for the tests that render through the
// headless host, which takes parameter values by index.
#pragma once

#include "SavedParamValues.h"
#include "headless/Host.h"

// The effect's defaults unless set.
struct EffectSettings {
  A_long mode = kModeDistort;
  A_long filter = kBilinear;
  A_long offset = kHalfPixel;
  A_long premultiply = 0;

  headless::FrameParams params() const {
    return {{kParamMode, mode},
            {kParamFilter, filter},
            {kParamOffset, offset},
            {kParamPremultiply, premultiply}};
  }
};
