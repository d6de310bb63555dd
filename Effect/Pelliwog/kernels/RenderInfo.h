// The record every pixel function receives as its refcon, and the parameter snapshot that the
// pre-render pass keeps in its host handle.
#pragma once

#include "AE_Effect.h"
#include "Pelliwog_Parameters.h"

typedef struct {
  PF_EffectWorld* map_world;    // the ST map the effect is applied to
  PF_EffectWorld* input_world;  // the layer redrawn through the map (distortion only)
  A_long filter;                // FILTER_*: read by the float kernel only
  A_long mode;                  // MODE_*: chooses the pixel function, never read by one
  A_long offset;                // OFFSET_*: only the value 1 (half pixel) shifts the position
  A_u_char premultiply;         // low byte of the checkbox; non-zero multiplies by map alpha
} RenderInfo;
