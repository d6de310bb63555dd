// The host's long rectangles: empty when either side has no extent.
#pragma once

#include <algorithm>

#include "AE_Effect.h"

namespace headless {

inline bool IsEmpty(const PF_LRect& rect) {
  return rect.left >= rect.right || rect.top >= rect.bottom;
}

inline PF_LRect Intersect(const PF_LRect& a, const PF_LRect& b) {
  return PF_LRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
}

}  // namespace headless
