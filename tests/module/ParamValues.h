// Parameter indices and popup values as the host stores them with its projects.
#pragma once

enum {
  kParamMap = 0,
  kParamMode,
  kParamInputLayer,
  kParamFilter,
  kParamOffset,
  kParamPremultiply,
  kParamHelp
};
enum { kModeDistort = 1, kModeCreateBlank = 2 };
