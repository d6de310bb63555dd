// Frame numbers listed for a person to read: all of a few, the first few of many.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pelliwog {

// "1003, 1007" or, past `shown` frames, "1, 2, 3, 4, 5 and 45 more".
std::string FrameList(const std::vector<int>& frames, std::size_t shown = 5);

}  // namespace pelliwog
