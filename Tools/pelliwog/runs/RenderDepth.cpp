/*
 * Settles the depth a run renders at and warns where the chosen depth loses precision. Without an
 * option the answer is 32 and nothing is checked. With one, the map and the plate are judged
 * separately, so a run can get two warnings, and the requested depth is returned whatever they
 * say.
 */
#include "runs/RenderDepth.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/Stderr.h"
#include "files/StoredTypes.h"
#include "maps/MapInspection.h"

namespace pelliwog {

namespace {

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void WarnOfCoarserMap(headless::Depth depth, const ImageInfo& map, const PlateHeader& plate) {
  // Map values reach about 1.0, where a float type's steps are widest inside the frame.
  const double world_step = StoredStep(StoredTypeOf(depth), 1.0);
  const double file_step = StoredStep(map.stored_type, 1.0);
  // Only a strictly coarser world warns; equal steps stay quiet.
  if (world_step <= file_step) return;
  // A step times the longer side gives pixels: on a 1920 x 1080 plate a step of 1/255 prints as
  // 7.53 px.
  const int side = std::max(plate.spec.full_width, plate.spec.full_height);
  PrintLine("warning", "--depth " + std::to_string(static_cast<int>(depth)) +
                           " stores the map in steps of " + Format("%.3g", world_step * side) +
                           " px across the plate's " + std::to_string(side) + " px (its " +
                           map.type_name + " file holds steps of " +
                           Format("%.3g", file_step * side) + " px)");
}

// What an integer world holds of normalised values: 0 to `largest` in steps of 1 / `levels`.
struct IntegerRange {
  int levels;
  double largest;
};

// `levels` divides 0-1, not the whole range, so a 16-bit world's `largest` is 65535/32768, printed
// as 1.99997.
IntegerRange RangeOf(headless::Depth depth) {
  // 16-bit worlds span 0-32768 for 0-1, and their channels reach 65535.
  return depth == headless::Depth::k8 ? IntegerRange{255, 1.0}
                                      : IntegerRange{32768, 65535.0 / 32768.0};
}

void WarnOfCoarserPlate(headless::Depth depth, const PlateHeader& plate) {
  // RangeOf must not see 32, which it would take for a 16-bit world.
  if (depth == headless::Depth::k32) return;
  const IntegerRange world = RangeOf(depth);
  const std::string steps = "steps of 1/" + std::to_string(world.levels);
  const std::string forced = "--depth " + std::to_string(static_cast<int>(depth));
  switch (ReadTypeOf(plate.spec)) {
    case StoredType::kUint8:
      return;  // every 8-bit value survives 8 and 16-bit worlds
    case StoredType::kUint16:
      // Normalised 16-bit integers stay within 0-1, which both integer worlds cover, so rounding
      // is reported but no clipping.
      PrintLine("warning", forced + " rounds the plate's values to " + steps +
                               ", where its 16-bit file holds steps of 1/65535");
      return;
    case StoredType::kHalf:
    case StoredType::kFloat:
      break;
  }
  // OIIO fills channelformats only when channels differ in type; one float channel among half ones
  // is enough to call the file float.
  const bool any_float =
      plate.spec.format == OIIO::TypeDesc::FLOAT ||
      std::any_of(plate.spec.channelformats.begin(), plate.spec.channelformats.end(),
                  [](OIIO::TypeDesc type) { return type == OIIO::TypeDesc::FLOAT; });
  PrintLine("warning", forced + " clips the plate's values to 0-" + Format("%.6g", world.largest) +
                           " and rounds them to " + steps + ", where its " +
                           (any_float ? "float" : plate.spec.format.c_str()) +
                           " file holds values outside that range, in steps that shrink "
                           "toward 0");
}

}  // namespace

headless::Depth ChooseRenderDepth(std::optional<headless::Depth> option, const ImageInfo& map,
                                  const PlateHeader& plate) {
  if (!option) return headless::Depth::k32;
  WarnOfCoarserMap(*option, map, plate);
  WarnOfCoarserPlate(*option, plate);
  return *option;
}

}  // namespace pelliwog
