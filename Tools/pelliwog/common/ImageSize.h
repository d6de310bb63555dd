// An image's size in pixels, and the largest side the tool accepts.
#pragma once

#include <string>

namespace pelliwog {

// The host's largest layer side; larger worlds are refused before any memory is taken.
constexpr int kMaxImageSide = 30000;

struct ImageSize {
  int width = 0;
  int height = 0;
};

// "1920x1080".
inline std::string SizeText(ImageSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace pelliwog
