// The tables of prepared pixel functions, one function per filter, offset and premultiply setting
// for each instruction set (DistortFloatPrepared.cpp, DistortIntegerPrepared.cpp), read by
// PreparedDistortion.cpp when it chooses one.
#pragma once

#include "AE_Effect.h"
#include "InstructionSets.h"
#include "PixelFunctions.h"

namespace pelliwog::kernels {

// `filter` is one of the Filtering Options popup's values (FILTER_*).
PixelFunction<PF_PixelFloat> PreparedFloatFunction(InstructionSet set, A_long filter,
                                                   bool half_pixel, bool premultiply);
PixelFunction<PF_Pixel16> Prepared16Function(InstructionSet set, bool half_pixel, bool premultiply);
PixelFunction<PF_Pixel> Prepared8Function(InstructionSet set, bool half_pixel, bool premultiply);

}  // namespace pelliwog::kernels
