// The six pixel functions that the host's iterate suites call once per output pixel.
// Each takes a RenderInfo as refcon, never reads `in`, writes only `out` and returns PF_Err_NONE.
#pragma once

#include "AE_Effect.h"

// The shape the iterate suites call, at each depth's pixel type.
template <typename Pixel>
using PixelFunction = PF_Err (*)(void* refcon, A_long x, A_long y, Pixel* in, Pixel* out);

PF_Err FilterImage8(void* refcon, A_long x, A_long y, PF_Pixel* in, PF_Pixel* out);
PF_Err FilterImage16(void* refcon, A_long x, A_long y, PF_Pixel16* in, PF_Pixel16* out);
PF_Err FilterImage32(void* refcon, A_long x, A_long y, PF_PixelFloat* in, PF_PixelFloat* out);

PF_Err FilterImage8_blank(void* refcon, A_long x, A_long y, PF_Pixel* in, PF_Pixel* out);
PF_Err FilterImage16_blank(void* refcon, A_long x, A_long y, PF_Pixel16* in, PF_Pixel16* out);
PF_Err FilterImage32_blank(void* refcon, A_long x, A_long y, PF_PixelFloat* in, PF_PixelFloat* out);
