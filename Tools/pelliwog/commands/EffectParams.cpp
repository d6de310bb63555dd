#include "commands/EffectParams.h"

namespace pelliwog {

namespace {

// The effect's popup values count from 1, in the order its popups list them.
constexpr A_long kModeDistort = 1;
constexpr A_long kModeCreateBlank = 2;

A_long PopupValue(Filter filter) {
  switch (filter) {
    case Filter::kNearest:
      return 1;
    case Filter::kBilinear:
      return 2;
    case Filter::kBicubic:
      return 3;
    case Filter::kLanczos6:
      break;
  }
  return 4;
}

A_long PopupValue(PixelOffset offset) { return offset == PixelOffset::kHalf ? 1 : 2; }

}  // namespace

headless::FrameParams DistortParams(const RenderSettings& settings) {
  headless::FrameParams params;
  params.mode = kModeDistort;
  params.filter = PopupValue(settings.filter);
  params.offset = PopupValue(settings.offset);
  params.premultiply = settings.premultiply ? 1 : 0;
  return params;
}

headless::FrameParams BlankParams() {
  headless::FrameParams params;
  params.mode = kModeCreateBlank;
  return params;
}

}  // namespace pelliwog
