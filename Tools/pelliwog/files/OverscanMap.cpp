/*
 * Rescales the red and green of a float map from the display window's span to the world's, in a
 * new world of the map's own size; blue and alpha are copied unchanged.
 */
#include "files/OverscanMap.h"

namespace pelliwog {

std::unique_ptr<headless::World> MapInWorldFrame(const headless::World& map,
                                                 const PixelWindow& display,
                                                 const PixelWindow& world) {
  auto moved = std::make_unique<headless::World>(map.width(), map.height(), headless::Depth::k32);
  // A display 100 wide at x 0 in a world 125 wide at x -10 has a shift of 10, so s 0.9 becomes (90
  // + 10) / 125 = 0.8.
  const double s_shift = static_cast<double>(display.x) - world.x;
  const double t_shift = static_cast<double>(world.bottom()) - display.bottom();
  for (A_long y = 0; y < map.height(); ++y) {
    const PF_PixelFloat* in = map.row<PF_PixelFloat>(y);
    PF_PixelFloat* out = moved->row<PF_PixelFloat>(y);
    for (A_long x = 0; x < map.width(); ++x) {
      out[x] = in[x];
      out[x].red = static_cast<float>((in[x].red * static_cast<double>(display.width) + s_shift) /
                                      world.width);
      out[x].green = static_cast<float>(
          (in[x].green * static_cast<double>(display.height) + t_shift) / world.height);
    }
  }
  return moved;
}

}  // namespace pelliwog
