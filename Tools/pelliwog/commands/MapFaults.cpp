/*
 * Counts the NaN and infinite values in a float map and words one line on what they do to the
 * rendered output. The tally is taken first and then turned into text, with the wording chosen by
 * the filter, the premultiply setting and the type the output is stored as. Both steps need the
 * same settings, because faults in alpha are counted only with premultiply and the text takes that
 * for granted.
 */
#include "commands/MapFaults.h"

#include <cmath>

namespace pelliwog {

namespace {

// Any count but 1 takes the plural, 0 included: "1 map pixel", "2 map pixels".
std::string Count(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "8-bit" or "16-bit" for the integer types, which store a NaN as 0; empty for the others.
std::string IntegerName(StoredType stored) {
  if (stored == StoredType::kUint8) return "8-bit";
  if (stored == StoredType::kUint16) return "16-bit";
  return "";
}

// What the output pixels of map pixels with a NaN or infinite s or t hold.
std::string PositionOutcome(const RenderSettings& settings, StoredType stored) {
  // Tested before the stored type because nearest yields a real edge pixel, so there is no NaN for
  // an integer file to turn into 0.
  if (settings.filter == FILTER_NEAREST) {
    return settings.premultiply ? "take the input's edge pixel times the map's alpha"
                                : "take the input's edge pixel";
  }
  const std::string integer = IntegerName(stored);
  if (!integer.empty()) {
    // With premultiply the output's alpha is the map's own, so the text speaks of the colours
    // alone.
    return std::string(settings.premultiply ? "come out with colours of 0" : "come out 0") +
           " (the render gives NaN, which the " + integer + " output holds as 0)";
  }
  return settings.premultiply ? "come out with NaN colours" : "come out NaN";
}

}  // namespace

MapFaults CountMapFaults(const headless::World& map, const RenderSettings& settings) {
  MapFaults faults;
  if (map.depth() != headless::Depth::k32) return faults;
  for (int y = 0; y < map.height(); ++y) {
    const PF_PixelFloat* row = map.row<PF_PixelFloat>(y);
    for (int x = 0; x < map.width(); ++x) {
      bool position_fault = false;
      // Red is s and green is t. A pixel with NaN in one and infinity in the other adds one to
      // each value count but one in all to position_pixels.
      for (const float value : {row[x].red, row[x].green}) {
        if (std::isnan(value)) {
          ++faults.nan_values;
          position_fault = true;
        } else if (std::isinf(value)) {
          ++faults.infinite_values;
          position_fault = true;
        }
      }
      // A pixel already counted for its position is not counted again for its alpha, so the two
      // pixel counts do not overlap and can be reported side by side.
      if (position_fault) {
        ++faults.position_pixels;
      } else if (settings.premultiply && !std::isfinite(row[x].alpha)) {
        ++faults.alpha_pixels;
      }
    }
  }
  return faults;
}

std::string DescribeMapFaults(const MapFaults& faults, const RenderSettings& settings,
                              StoredType stored) {
  std::string text;
  if (faults.position_pixels > 0) {
    std::string values;
    if (faults.nan_values > 0) values = Count(faults.nan_values, "NaN", "NaN");
    if (faults.infinite_values > 0) {
      values += (values.empty() ? "" : " and ") +
                Count(faults.infinite_values, "infinite value", "infinite values");
    }
    // Two pixels holding three NaN and one infinity, with a filter other than nearest, no
    // premultiply and float output, give "2 map pixels have a NaN or infinite s or t (3 NaN and 1
    // infinite value): the 2 output pixels at their places come out NaN".
    text = Count(faults.position_pixels, "map pixel has", "map pixels have") +
           " a NaN or infinite s or t (" + values + "): the " +
           Count(faults.position_pixels, "output pixel", "output pixels") + " at " +
           (faults.position_pixels == 1 ? "its place " : "their places ") +
           PositionOutcome(settings, stored);
  }
  if (faults.alpha_pixels > 0) {
    // The right-hand side is complete before text changes, so both tests of text.empty() tell
    // whether a position clause came first. If so, this one reads "; 1 map pixel more has".
    text += (text.empty() ? "" : "; ") + Count(faults.alpha_pixels, "map pixel", "map pixels") +
            (text.empty() ? "" : " more") + (faults.alpha_pixels == 1 ? " has" : " have") +
            " a NaN or infinite alpha, which --premultiply carries into the output";
    const std::string integer = IntegerName(stored);
    if (!integer.empty()) {
      text +=
          ", where the " + integer + " output holds a NaN as 0 and an infinity as 0 or full scale";
    }
  }
  return text;
}

}  // namespace pelliwog
