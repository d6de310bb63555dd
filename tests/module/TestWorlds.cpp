/*
 * Builds the input images for the module tests and computes the expected output by calling the
 * effect's kernels directly. The two Make functions allocate a padded world and pick the fill
 * template whose pixel type fits the depth, and each fill writes through the Store overload for
 * that type. RenderReference picks a kernel by mode and depth, and RunKernel applies it to each
 * map pixel in turn. The pixel type must agree with the world's depth throughout, because rows are
 * reached through typed pointers that carry no check of their own.
 */
#include "TestWorlds.h"

#include "PixelFunctions.h"
#include "SavedParamValues.h"

using headless::Depth;
using headless::World;

namespace {

// Handed to both input worlds but not to the reference output, so worlds have to be compared row
// by row, not as one block of memory.
const A_long kRowPadding = 24;

// Channels from values in full-scale units; integer channels truncate, as the host's do.
void Store(float alpha, float red, float green, float blue, PF_Pixel* p) {
  *p = PF_Pixel{static_cast<A_u_char>(alpha * 255.0f), static_cast<A_u_char>(red * 255.0f),
                static_cast<A_u_char>(green * 255.0f), static_cast<A_u_char>(blue * 255.0f)};
}
// Full scale at 16 bits is 32768, not 65535: 0.5 is stored as 16384 and 1.0 as 32768.
void Store(float alpha, float red, float green, float blue, PF_Pixel16* p) {
  *p =
      PF_Pixel16{static_cast<A_u_short>(alpha * 32768.0f), static_cast<A_u_short>(red * 32768.0f),
                 static_cast<A_u_short>(green * 32768.0f), static_cast<A_u_short>(blue * 32768.0f)};
}
// Stored as given, so float maps keep positions below 0 and above 1.
void Store(float alpha, float red, float green, float blue, PF_PixelFloat* p) {
  *p = PF_PixelFloat{alpha, red, green, blue};
}

// Red holds the horizontal position to sample and green the vertical one. In a 6x4 map pixel (0,
// 0) has cx = -0.833 and cy = -0.75, so k = 1.094, red = 0.044 and green = 0.910.
template <class Pixel>
void FillLensMap(World& map) {
  const float w = static_cast<float>(map.width());
  const float h = static_cast<float>(map.height());
  for (A_long y = 0; y < map.height(); ++y) {
    for (A_long x = 0; x < map.width(); ++x) {
      // Centred position in [-1, 1], pushed outwards by up to 15 % towards the corners.
      const float cx = (static_cast<float>(x) + 0.5f) / w * 2.0f - 1.0f;
      const float cy = (static_cast<float>(y) + 0.5f) / h * 2.0f - 1.0f;
      // Grows with the squared distance from the centre: 1 in the middle, 1.15 at a corner, where
      // cx and cy are both 1 in size.
      const float k = 1.0f + 0.075f * (cx * cx + cy * cy);
      const float s = 0.5f + 0.5f * cx * k;
      const float t = 0.5f - 0.5f * cy * k;  // green counts from the bottom
      // Runs through 0.25, 0.5, 0.75 and 1 along each row and shifts by one step per row, so alpha
      // is never zero.
      const float alpha = 0.25f + 0.25f * static_cast<float>((x + y) % 4);
      // Integer channels cannot hold the negative positions: there they stop at the edge.
      const bool integer = sizeof(Pixel) != sizeof(PF_PixelFloat);
      Store(alpha, integer && s < 0.0f ? 0.0f : s, integer && t < 0.0f ? 0.0f : t, 0.5f,
            map.row<Pixel>(y) + x);
    }
  }
}

// Red is x / width and green y / height, without the half-pixel offset of the map. In a 6x4 input
// pixel (3, 2) gets red 0.5, green 0.5, blue 0.5 and alpha 0.625. Alpha stays between 0.5 and 1.
template <class Pixel>
void FillSelfIdentifying(World& input) {
  const float w = static_cast<float>(input.width());
  const float h = static_cast<float>(input.height());
  for (A_long y = 0; y < input.height(); ++y) {
    for (A_long x = 0; x < input.width(); ++x) {
      const float fx = static_cast<float>(x) / w;
      const float fy = static_cast<float>(y) / h;
      Store(0.5f + 0.5f * fx * fy, fx, fy, 0.5f * (fx + fy), input.row<Pixel>(y) + x);
    }
  }
}

// Needs a non-null map_world whose pixels really are of type Pixel; nothing here checks that. The
// output takes its size from the map, not from the input.
template <class Pixel>
std::unique_ptr<World> RunKernel(PF_Err (*kernel)(void*, A_long, A_long, Pixel*, Pixel*),
                                 const RenderInfo& info, Depth depth) {
  const PF_EffectWorld& map = *info.map_world;
  auto out = std::make_unique<World>(map.width, map.height, depth);
  // The kernel takes a non-const void*, so it gets a local copy and the caller's info stays as it
  // was.
  RenderInfo refcon = info;
  for (A_long y = 0; y < map.height; ++y) {
    // rowbytes counts bytes and includes any padding, so the step to row y is made on a char
    // pointer before the cast back to pixels.
    auto* map_row = reinterpret_cast<Pixel*>(reinterpret_cast<char*>(map.data) +
                                             static_cast<std::ptrdiff_t>(y) * map.rowbytes);
    for (A_long x = 0; x < map.width; ++x) {
      kernel(&refcon, x, y, map_row + x, out->row<Pixel>(y) + x);
    }
  }
  return out;
}

}  // namespace

std::unique_ptr<World> MakeLensMap(A_long width, A_long height, Depth depth) {
  auto map = std::make_unique<World>(width, height, depth, kRowPadding);
  switch (depth) {
    case Depth::k8:
      FillLensMap<PF_Pixel>(*map);
      break;
    case Depth::k16:
      FillLensMap<PF_Pixel16>(*map);
      break;
    case Depth::k32:
      FillLensMap<PF_PixelFloat>(*map);
      break;
  }
  return map;
}

std::unique_ptr<World> MakeSelfIdentifyingInput(A_long width, A_long height, Depth depth) {
  auto input = std::make_unique<World>(width, height, depth, kRowPadding);
  switch (depth) {
    case Depth::k8:
      FillSelfIdentifying<PF_Pixel>(*input);
      break;
    case Depth::k16:
      FillSelfIdentifying<PF_Pixel16>(*input);
      break;
    case Depth::k32:
      FillSelfIdentifying<PF_PixelFloat>(*input);
      break;
  }
  return input;
}

// Any mode other than kModeDistort gets the blank kernel. The caller passes the depth of
// info.map_world, since it selects the type through which the map is read.
std::unique_ptr<World> RenderReference(const RenderInfo& info, Depth depth) {
  const bool distort = info.mode == kModeDistort;
  switch (depth) {
    case Depth::k8:
      return RunKernel<PF_Pixel>(distort ? FilterImage8 : FilterImage8_blank, info, depth);
    case Depth::k16:
      return RunKernel<PF_Pixel16>(distort ? FilterImage16 : FilterImage16_blank, info, depth);
    case Depth::k32:
      return RunKernel<PF_PixelFloat>(distort ? FilterImage32 : FilterImage32_blank, info, depth);
  }
  // Reached only by a depth value outside the three enumerators.
  return nullptr;
}
