// A text-free test chart for judging filters and distortions: a checkerboard with a one-pixel
// grid, colour and grey ramps, a hue sweep, a Siemens star, a zone plate, and groups of fine
// lines. Every element is laid out in proportion to the image, so any size shows them all.
#pragma once

namespace pelliwog {

struct Rgba {
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
  float alpha = 1.0f;
};

// The chart's colour at column x, row y (top first) of a width × height image; each channel
// lies in [0, 1] and alpha is 1.
Rgba TestPatternPixel(int x, int y, int width, int height);

}  // namespace pelliwog
