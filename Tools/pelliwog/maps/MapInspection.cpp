#include "maps/MapInspection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pelliwog {

namespace {

// How far a map may stray from an identity, beyond its type's rounding, and still count as one.
constexpr double kIdentityTolerancePx = 0.01;
// Pixels further than this from both identities are not near an identity at all.
constexpr double kNearIdentityPx = 1.0;
// Share of the vertical steps of t that must agree for the orientation to be called.
constexpr double kOrientationAgreement = 0.9;

void Widen(ValueRange& range, float value) {
  if (!std::isfinite(value)) return;
  if (!range.any) {
    range = ValueRange{true, value, value};
    return;
  }
  range.min = std::min(range.min, value);
  range.max = std::max(range.max, value);
}

double LargestMagnitude(const ValueRange& range) {
  return range.any ? std::max(std::abs(range.min), std::abs(range.max)) : 0.0;
}

// Votes, along one axis, for the identity a map follows wherever it is close to one.
struct ConventionVotes {
  long near = 0;  // pixels near an identity where the two identities can be told apart
  long centres = 0;
  long corners = 0;

  // `value` is the map's normalised value at index `i` of an axis of `count` pixels, read against
  // `input_size` pixels; `step_px` is the stored type's step there.
  void Cast(double value, int i, int count, int input_size, double step_px) {
    if (count < 2) return;
    const double centres_value = (i + 0.5) / count;
    const double corners_value = static_cast<double>(i) / (count - 1);
    const double tolerance = 0.5 * step_px + kIdentityTolerancePx;
    if (std::abs(centres_value - corners_value) * input_size <= 2.0 * tolerance) return;
    const double to_centres = std::abs(value - centres_value) * input_size;
    const double to_corners = std::abs(value - corners_value) * input_size;
    if (std::min(to_centres, to_corners) > kNearIdentityPx) return;
    ++near;
    if (to_centres <= tolerance) ++centres;
    if (to_corners <= tolerance) ++corners;
  }

  Convention Verdict() const {
    if (2 * centres > near) return Convention::kCentres;
    if (2 * corners > near) return Convention::kCorners;
    return Convention::kUnknown;
  }
};

Orientation OrientationOf(const StMap& map) {
  long rising_up = 0;
  long rising_down = 0;
  for (int y = 0; y + 1 < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      // Row y + 1 is the one below row y.
      const float step_down = map.t[map.index(x, y + 1)] - map.t[map.index(x, y)];
      if (step_down < 0.0f) ++rising_up;
      if (step_down > 0.0f) ++rising_down;
    }
  }
  const double steps = static_cast<double>(rising_up + rising_down);
  if (rising_up > 0 && rising_up >= kOrientationAgreement * steps) return Orientation::kUp;
  if (rising_down > 0 && rising_down >= kOrientationAgreement * steps) return Orientation::kDown;
  return Orientation::kUnknown;
}

Convention ConventionOf(const StMap& map, StoredType type, ImageSize input,
                        Orientation orientation) {
  ConventionVotes votes;
  for (int y = 0; y < map.height; ++y) {
    // The row index as t counts it: from the bottom when t rises upwards.
    const int t_row = orientation == Orientation::kDown ? y : map.height - 1 - y;
    for (int x = 0; x < map.width; ++x) {
      const float s = map.s[map.index(x, y)];
      const float t = map.t[map.index(x, y)];
      if (std::isfinite(s)) {
        votes.Cast(s, x, map.width, input.width, StoredStep(type, std::abs(s)) * input.width);
      }
      if (orientation != Orientation::kUnknown && std::isfinite(t)) {
        votes.Cast(t, t_row, map.height, input.height,
                   StoredStep(type, std::abs(t)) * input.height);
      }
    }
  }
  return votes.Verdict();
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::vector<std::string> WarningsFor(const MapReport& report) {
  std::vector<std::string> warnings;
  if (report.step_px > kFinestVisibleStepPx) {
    warnings.push_back("the stored type keeps coordinates only to " +
                       Format("%.3g", report.step_px) +
                       " px at this size (renders look stepped above 1/8 px): make the map as "
                       "32-bit float");
  }
  if (report.nan_count > 0) {
    warnings.push_back(std::to_string(report.nan_count) +
                       " NaN values in s or t: those pixels render as NaN (nearest reads the first "
                       "column or the top row)");
  }
  if (report.inf_count > 0) {
    warnings.push_back(std::to_string(report.inf_count) +
                       " infinite values in s or t: those pixels read the edge and render as NaN "
                       "(except with nearest)");
  }
  if (report.convention == Convention::kCorners) {
    warnings.push_back(
        "the map addresses pixel corners, x / (W - 1), where the effect reads pixel centres, "
        "(x + 0.5) / W: fix with pelliwog convert --from-corners");
  }
  if (report.orientation == Orientation::kDown) {
    warnings.push_back(
        "t rises downwards (t = 0 is the top row) where the effect counts t from the bottom "
        "row: fix with pelliwog convert --flip-t");
  }
  return warnings;
}

}  // namespace

double StoredStep(StoredType type, double magnitude) {
  switch (type) {
    case StoredType::kUint8:
      return 1.0 / 255.0;
    case StoredType::kUint16:
      return 1.0 / 32768.0;
    case StoredType::kHalf:
    case StoredType::kFloat:
      break;
  }
  // magnitude = f 2^exponent with f in [0.5, 1): the step is 2^(exponent - 1 - mantissa bits),
  // and never finer than the type's smallest subnormal.
  const int mantissa_bits = type == StoredType::kHalf ? 10 : 23;
  const double smallest = type == StoredType::kHalf ? std::ldexp(1.0, -24) : std::ldexp(1.0, -149);
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  return std::max(smallest, std::ldexp(1.0, exponent - 1 - mantissa_bits));
}

const char* StoredTypeName(StoredType type) {
  switch (type) {
    case StoredType::kUint8:
      return "uint8";
    case StoredType::kUint16:
      return "uint16";
    case StoredType::kHalf:
      return "half";
    case StoredType::kFloat:
      break;
  }
  return "float";
}

MapReport InspectMap(const StMap& map, StoredType type, ImageSize input) {
  MapReport report;
  std::size_t outside = 0;
  std::size_t opaque = 0;
  for (std::size_t i = 0; i < map.pixel_count(); ++i) {
    const float s = map.s[i];
    const float t = map.t[i];
    for (const float value : {s, t}) {
      report.nan_count += std::isnan(value) ? 1 : 0;
      report.inf_count += std::isinf(value) ? 1 : 0;
    }
    Widen(report.s_range, s);
    Widen(report.t_range, t);
    // NaN compares false both ways: it counts as neither inside nor outside.
    if (s < 0.0f || s > 1.0f || t < 0.0f || t > 1.0f) ++outside;
    if (map.alpha[i] > 0.0f) ++opaque;
  }
  const double pixels = static_cast<double>(std::max<std::size_t>(1, map.pixel_count()));
  report.outside_fraction = outside / pixels;
  report.alpha_coverage = opaque / pixels;
  report.step_px = std::max(StoredStep(type, LargestMagnitude(report.s_range)) * input.width,
                            StoredStep(type, LargestMagnitude(report.t_range)) * input.height);
  report.orientation = OrientationOf(map);
  report.convention = ConventionOf(map, type, input, report.orientation);
  report.warnings = WarningsFor(report);
  return report;
}

}  // namespace pelliwog
