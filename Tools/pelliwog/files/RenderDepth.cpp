/*
 * Picks the world depth for a run from the --depth option, the map's natural depth and the plate's
 * sample type. An explicit option is obeyed and at most draws a warning; without one, overscan
 * forces float, and otherwise the deeper of map and plate wins.
 */
#include "files/RenderDepth.h"

#include <algorithm>
#include <cstdio>

#include "maps/MapInspection.h"

namespace pelliwog {

namespace {

StoredType StoredTypeOf(headless::Depth depth) {
  switch (depth) {
    case headless::Depth::k8:
      return StoredType::kUint8;
    case headless::Depth::k16:
      return StoredType::kUint16;
    case headless::Depth::k32:
      break;
  }
  return StoredType::kFloat;
}

// Compares the step of the chosen world with the step of the map's file, and stays silent when the
// world's is equal or finer.
void WarnOfCoarserMap(headless::Depth depth, const ImageInfo& map, const PlateHeader& plate) {
  // Map values reach about 1.0, where a float type's steps are widest inside the frame.
  const double world_step = StoredStep(StoredTypeOf(depth), 1.0);
  const double file_step = StoredStep(map.stored_type, 1.0);
  if (world_step <= file_step) return;
  // The longer side gives the larger error in pixels. A step of 1/255 across 1920 px, for example,
  // prints as 7.53 px.
  const int side = std::max(plate.spec.full_width, plate.spec.full_height);
  std::fprintf(stderr,
               "pelliwog: warning: --depth %d stores the map in steps of %.3g px across the "
               "plate's %d px (its %s file holds steps of %.3g px)\n",
               static_cast<int>(depth), world_step * side, side, map.type_name.c_str(),
               file_step * side);
}

}  // namespace

headless::Depth ChooseRenderDepth(std::optional<headless::Depth> option, const ImageInfo& map,
                                  const PlateHeader& plate) {
  if (option) {
    WarnOfCoarserMap(*option, map, plate);
    return *option;
  }
  // Tested before the depths are compared, so even an 8-bit plate with an 8-bit map renders in
  // float when it has overscan.
  if (InputWindowOf(plate.spec) != DisplayWindowOf(plate.spec)) return headless::Depth::k32;
  const FileSample sample = ReadSampleOf(plate.spec);
  const headless::Depth own = sample == FileSample::kUint8    ? headless::Depth::k8
                              : sample == FileSample::kUint16 ? headless::Depth::k16
                                                              : headless::Depth::k32;
  // The enum's values grow with depth, so comparing them as integers finds the deeper one: an
  // 8-bit plate with a 16-bit map renders at 16.
  return static_cast<int>(own) > static_cast<int>(map.natural_depth) ? own : map.natural_depth;
}

}  // namespace pelliwog
