/*
 * Joins the first `shown` numbers with commas and counts the rest: seven frames with five shown
 * end in "and 2 more".
 */
#include "sequences/FrameList.h"

namespace pelliwog {

std::string FrameList(const std::vector<int>& frames, std::size_t shown) {
  std::string text;
  for (std::size_t i = 0; i < frames.size() && i < shown; ++i) {
    text += (i == 0 ? "" : ", ") + std::to_string(frames[i]);
  }
  if (frames.size() > shown) text += " and " + std::to_string(frames.size() - shown) + " more";
  return text;
}

}  // namespace pelliwog
