// Long-rectangle helpers for the smart-render passes, under the host's own names.
#pragma once

#include "AE_Effect.h"

// True when the rectangle holds no pixel: left >= right or top >= bottom.
PF_Boolean IsEmptyRect(const PF_LRect* r);

// Merges `src` into `dst`. An empty `dst` becomes a copy of `src`, even an empty one; otherwise a
// non-empty `src` grows `dst` to the smallest rectangle holding both, and an empty one is ignored.
void UnionLRect(const PF_LRect* src, PF_LRect* dst);
