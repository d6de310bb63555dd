#include "maps/MapInspection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "maps/MapFolds.h"
#include "maps/PinnedValues.h"
#include "maps/ValueBulk.h"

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

// The identities a map may follow, in the order of Convention.
constexpr int kIdentities = 3;

// Votes, along one axis, for the identity a map follows wherever it is close to one.
struct ConventionVotes {
  long apart = 0;  // pixels where the identities can be told apart
  long near = 0;   // those of them near an identity
  long votes[kIdentities] = {0, 0, 0};

  // `value` is the map's normalised value at index `i` of an axis of `count` pixels, read against
  // `input_size` pixels; `step_px` is the stored type's step there.
  void Cast(double value, int i, int count, int input_size, double step_px) {
    if (count < 2) return;
    const double identities[kIdentities] = {(i + 0.5) / count, static_cast<double>(i) / (count - 1),
                                            static_cast<double>(i) / count};
    const double tolerance = 0.5 * step_px + kIdentityTolerancePx;
    for (int a = 0; a < kIdentities; ++a) {
      for (int b = a + 1; b < kIdentities; ++b) {
        if (std::abs(identities[a] - identities[b]) * input_size <= 2.0 * tolerance) return;
      }
    }
    ++apart;
    double distances[kIdentities];
    for (int k = 0; k < kIdentities; ++k) {
      distances[k] = std::abs(value - identities[k]) * input_size;
    }
    if (*std::min_element(distances, distances + kIdentities) > kNearIdentityPx) return;
    ++near;
    for (int k = 0; k < kIdentities; ++k) votes[k] += distances[k] <= tolerance ? 1 : 0;
  }

  Convention Verdict() const {
    for (int k = 0; k < kIdentities; ++k) {
      if (2 * votes[k] > near) return static_cast<Convention>(k);
    }
    return Convention::kUnknown;
  }
};

// The convention both axes agree on, where each could be judged.
struct ConventionFinding {
  Convention convention = Convention::kUnknown;
  bool judged = false;  // the identities could be told apart somewhere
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

ConventionFinding ConventionOf(const StMap& map, StoredType type, ImageSize input,
                               Orientation orientation) {
  ConventionVotes s_votes, t_votes;
  for (int y = 0; y < map.height; ++y) {
    // The row index as t counts it: from the bottom when t rises upwards.
    const int t_row = orientation == Orientation::kDown ? y : map.height - 1 - y;
    for (int x = 0; x < map.width; ++x) {
      const float s = map.s[map.index(x, y)];
      const float t = map.t[map.index(x, y)];
      if (std::isfinite(s)) {
        s_votes.Cast(s, x, map.width, input.width, StoredStep(type, std::abs(s)) * input.width);
      }
      if (orientation != Orientation::kUnknown && std::isfinite(t)) {
        t_votes.Cast(t, t_row, map.height, input.height,
                     StoredStep(type, std::abs(t)) * input.height);
      }
    }
  }
  ConventionFinding finding;
  finding.judged = s_votes.apart > 0 || t_votes.apart > 0;
  if (s_votes.near == 0 && t_votes.near == 0) return finding;
  // An axis near no identity anywhere leaves the verdict to the other.
  const Convention s = s_votes.Verdict(), t = t_votes.Verdict();
  if (t_votes.near == 0 || s == t) finding.convention = s;
  if (s_votes.near == 0) finding.convention = t;
  return finding;
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Percent(double fraction) { return Format("%.2f%%", 100.0 * fraction); }

std::vector<std::string> WarningsFor(const MapReport& report, StoredType type,
                                     double farthest_outlier) {
  std::vector<std::string> warnings;
  if (const auto step = StepWarning(report.step_px, type)) warnings.push_back(*step);
  if (report.outlier_count > 0) {
    warnings.push_back(std::to_string(report.outlier_count) +
                       " values of s or t lie far outside the rest (the farthest " +
                       Format("%.3g", farthest_outlier) +
                       "): those pixels read the input's edge; the coordinate step leaves them "
                       "out");
  }
  if (report.pinned_fraction > 0.0) {
    warnings.push_back(Percent(report.pinned_fraction) +
                       " of pixels hold s or t pinned at the stored type's limit, 0 or 1: the "
                       "export clipped the map there, and they read the input's edge instead of "
                       "where the map meant: export it unclipped, as half or 32-bit float");
  }
  if (report.fold_fraction > 0.0) {
    warnings.push_back("the map folds over itself on " + Percent(report.fold_fraction) +
                       " of its area, where its orientation reverses: the render shows parts of "
                       "the input twice there, once mirrored, and the map has no inverse there");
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
  if (report.convention == Convention::kUv) {
    warnings.push_back(
        "the map addresses pixel corners, x / W, as UV maps from 3D renders do: render it with "
        "pelliwog distort --offset none (the effect's Offset: no offset), or it comes out half a "
        "pixel off");
  }
  if (report.orientation == Orientation::kDown) {
    warnings.push_back(
        "t rises downwards (t = 0 is the top row) where the effect counts t from the bottom "
        "row: fix with pelliwog convert --flip-t");
  }
  return warnings;
}

std::vector<std::string> NotesFor(const MapReport& report) {
  std::vector<std::string> notes;
  if (report.convention == Convention::kUnknown && report.convention_judged) {
    notes.push_back(
        "the convention cannot be read from this map, which is nowhere an identity (as a lens "
        "map is not, away from its centre): to learn it, inspect an identity map exported by the "
        "same tool with the same settings");
  }
  return notes;
}

// The finite value farthest outside the bulk, or 0.
double FarthestOutlier(const std::vector<float>& values, const ValueBulk& bulk, double farthest) {
  for (const float value : values) {
    if (std::isfinite(value) && !bulk.Holds(value) && std::abs(value) > std::abs(farthest)) {
      farthest = value;
    }
  }
  return farthest;
}

}  // namespace

double StepPx(StoredType type, double s_magnitude, double t_magnitude, ImageSize input) {
  return std::max(StoredStep(type, s_magnitude) * input.width,
                  StoredStep(type, t_magnitude) * input.height);
}

std::optional<std::string> StepWarning(double step_px, StoredType type) {
  if (!(step_px > kFinestVisibleStepPx)) return std::nullopt;
  return "the stored type keeps coordinates only to " + Format("%.3g", step_px) +
         " px at this size (renders look stepped above 1/8 px): " +
         (type == StoredType::kFloat
              ? std::string("float holds finer positions only for values nearer 0 and 1")
              : std::string("make the map as 32-bit float"));
}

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
  const ValueBulk s_bulk = BulkOf(map.s);
  const ValueBulk t_bulk = BulkOf(map.t);
  report.outlier_count = s_bulk.outliers + t_bulk.outliers;
  report.step_px = StepPx(type, s_bulk.magnitude, t_bulk.magnitude, input);
  report.pinned_fraction = PinnedFraction(map, type, input);
  report.fold_fraction = FoldFraction(map, input, s_bulk, t_bulk, report.step_px);
  report.orientation = OrientationOf(map);
  const ConventionFinding convention = ConventionOf(map, type, input, report.orientation);
  report.convention = convention.convention;
  report.convention_judged = convention.judged;
  const double farthest = FarthestOutlier(map.t, t_bulk, FarthestOutlier(map.s, s_bulk, 0.0));
  report.warnings = WarningsFor(report, type, farthest);
  report.notes = NotesFor(report);
  return report;
}

}  // namespace pelliwog
