// Pixel formats reported by the World Suite: four characters in memory order.
#pragma once

#include "A.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  PF_PixelFormat_ARGB32 = 0x62677261,   // "argb": 8 bits per channel
  PF_PixelFormat_ARGB64 = 0x36316561,   // "ae16": 16 bits per channel
  PF_PixelFormat_ARGB128 = 0x32336561,  // "ae32": float per channel
  PF_PixelFormat_INVALID = 0x66646162   // "badf"
};
typedef A_long PF_PixelFormat;

#ifdef __cplusplus
}
#endif
