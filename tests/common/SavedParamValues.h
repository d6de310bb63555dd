// The effect's parameters as the host's saved projects hold them, written out here by hand rather
// than taken from the effect: projects store the parameter ids (equal to the indices) and the popup
// values, so the build fails below, not a user's project, if the effect's declaration ever moves
// one of them.
#pragma once

#include "A.h"
#include "Pelliwog_Parameters.h"

// Parameter indices.
inline constexpr A_long kParamMap = 0;
inline constexpr A_long kParamMode = 1;
inline constexpr A_long kParamInputLayer = 2;
inline constexpr A_long kParamFilter = 3;
inline constexpr A_long kParamOffset = 4;
inline constexpr A_long kParamPremultiply = 5;
inline constexpr A_long kParamHelp = 6;

// Mode.
inline constexpr A_long kModeDistort = 1;
inline constexpr A_long kModeCreateBlank = 2;

// Filtering Options.
inline constexpr A_long kNearest = 1;
inline constexpr A_long kBilinear = 2;
inline constexpr A_long kBicubic = 3;
inline constexpr A_long kLanczos6 = 4;

// Offset.
inline constexpr A_long kHalfPixel = 1;
inline constexpr A_long kNoOffset = 2;

static_assert(PARAM_MAP == kParamMap && PARAM_MODE == kParamMode &&
                  PARAM_INPUT_LAYER == kParamInputLayer && PARAM_FILTER == kParamFilter &&
                  PARAM_OFFSET == kParamOffset && PARAM_PREMULTIPLY == kParamPremultiply &&
                  PARAM_HELP == kParamHelp && PARAM_COUNT == kParamHelp + 1,
              "saved projects know the parameters by these ids");
static_assert(MODE_DISTORT == kModeDistort && MODE_CREATE_BLANK == kModeCreateBlank &&
                  kModePopup.index == kParamMode && kModePopup.num_choices == 2,
              "saved projects hold these Mode values");
static_assert(FILTER_NEAREST == kNearest && FILTER_BILINEAR == kBilinear &&
                  FILTER_BICUBIC == kBicubic && FILTER_LANCZOS6 == kLanczos6 &&
                  kFilterPopup.index == kParamFilter && kFilterPopup.num_choices >= 4,
              "saved projects hold these Filtering Options values");
static_assert(OFFSET_HALF_PIXEL == kHalfPixel && OFFSET_NONE == kNoOffset &&
                  kOffsetPopup.index == kParamOffset && kOffsetPopup.num_choices == 2,
              "saved projects hold these Offset values");
