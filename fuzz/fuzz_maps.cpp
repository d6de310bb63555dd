// The map arithmetic of inspect, convert and invert on small maps of any float bit patterns (NaN,
// infinities, huge, folded, degenerate and constant maps), read against inputs of any small
// size: nothing crashes, hangs or trips a sanitizer, and each result keeps its documented bounds.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/Errors.h"
#include "files/DepthConversion.h"
#include "maps/MapConversion.h"
#include "maps/MapInspection.h"
#include "maps/MapInversion.h"

namespace {

using namespace pelliwog;

const int kMaxSide = 24;

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsFraction(double value) { return value >= 0.0 && value <= 1.0; }

// Values from the input's bytes, or, to reach smooth and folded maps as well as noise, an
// identity with a few bytes' worth of bending, scaling or a constant.
float ValueAt(FuzzedDataProvider& data, int shape, int i, int count) {
  const double centre = (i + 0.5) / count;
  switch (shape) {
    case 0:
      return data.ConsumeFloatingPoint<float>();
    case 1:
      return static_cast<float>(centre * data.ConsumeFloatingPointInRange<double>(-2.0, 2.0));
    case 2:
      return static_cast<float>(centre +
                                0.1 * std::sin(data.ConsumeIntegralInRange(0, 40) * centre));
    default: {
      float bits_value = 0.0f;
      const std::vector<unsigned char> bytes = data.ConsumeBytes<unsigned char>(sizeof(float));
      std::copy(bytes.begin(), bytes.end(), reinterpret_cast<unsigned char*>(&bits_value));
      return bits_value;
    }
  }
}

void CheckInspection(const StMap& map, StoredType type, ImageSize input) {
  const MapReport report = InspectMap(map, type, input);
  const std::size_t values = 2 * map.pixel_count();
  Require(report.nan_count + report.inf_count + report.outlier_count <= values);
  Require(std::isfinite(report.step_px) && report.step_px > 0.0);
  Require(IsFraction(report.outside_fraction) && IsFraction(report.alpha_coverage));
  Require(IsFraction(report.pinned_fraction));
  Require(report.fold_fraction >= 0.0 && report.fold_fraction <= 0.5);
  for (const ValueRange& range : {report.s_range, report.t_range}) {
    Require(!range.any || (std::isfinite(range.min) && range.min <= range.max));
  }
  for (const std::string& warning : report.warnings) Require(!warning.empty());
}

// Pixel coordinates and back give the values again, to within float rounding of the two steps.
void CheckPixelRoundTrip(const StMap& map, ImageSize input) {
  const StMap st = StFromPixels(PixelsFromSt(map, input), input);
  for (std::size_t i = 0; i < map.pixel_count(); ++i) {
    for (const auto& [before, after] :
         {std::pair{map.s[i], st.s[i]}, std::pair{map.t[i], st.t[i]}}) {
      if (!std::isfinite(before) || std::abs(before) > 1e6f) continue;
      Require(std::abs(after - before) <= 1e-6 * (std::abs(before) + 1.0));
    }
  }
}

// The 16-bit file path: clamped to 0-1, into the host's range and out to the file's and back.
void CheckStoredTypes(const StMap& map) {
  for (const float value : map.s) {
    const std::uint16_t world =
        World16FromNormalised(std::clamp(static_cast<double>(value), 0.0, 1.0));
    Require(world <= 32768 || std::isnan(value));
    Require(World16FromNormalised(File16FromWorld16(world) / 65535.0) == world);
    Require(std::isfinite(World32FromNormalised(value)) == std::isfinite(value));
    for (const StoredType type :
         {StoredType::kUint8, StoredType::kUint16, StoredType::kHalf, StoredType::kFloat}) {
      const double step = StoredStep(type, std::abs(static_cast<double>(value)));
      Require(step > 0.0 && (std::isfinite(step) || !std::isfinite(value)));
    }
  }
}

void CheckInversion(const StMap& map, ImageSize inverse_size) {
  Inversion inverse;
  try {
    inverse = InvertMap(map, inverse_size);
  } catch (const RunError&) {
    return;  // a map folded into noise has no inverse, and says so
  }
  const std::size_t pixels = inverse.map.pixel_count();
  Require(inverse.covered + inverse.folded <= pixels);
  for (std::size_t i = 0; i < pixels; ++i) {
    const float alpha = inverse.map.alpha[i];
    Require(alpha == 0.0f || alpha == 1.0f);
    if (alpha == 1.0f) Require(std::isfinite(inverse.map.s[i]) && std::isfinite(inverse.map.t[i]));
  }
  const RoundTrip trip = MeasureRoundTrip(map, inverse.map);
  Require(trip.pixels <= inverse.covered && trip.median_px <= trip.max_px && trip.median_px >= 0.0);
  FillHoles(inverse.map);
  if (inverse.covered == 0) return;
  for (std::size_t i = 0; i < pixels; ++i) {
    Require(std::isfinite(inverse.map.s[i]) && std::isfinite(inverse.map.t[i]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const int width = data.ConsumeIntegralInRange(1, kMaxSide);
  const int height = data.ConsumeIntegralInRange(1, kMaxSide);
  const ImageSize input{data.ConsumeIntegralInRange(1, kMaxSide),
                        data.ConsumeIntegralInRange(1, kMaxSide)};
  const StoredType type = static_cast<StoredType>(data.ConsumeIntegralInRange(0, 3));
  const int s_shape = data.ConsumeIntegralInRange(0, 3);
  const int t_shape = data.ConsumeIntegralInRange(0, 3);
  const bool transparent_holes = data.ConsumeBool();

  StMap map(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = map.index(x, y);
      map.s[i] = ValueAt(data, s_shape, x, width);
      // Rows top first, t up from the bottom.
      map.t[i] = 1.0f - ValueAt(data, t_shape, y, height);
      if (transparent_holes) map.alpha[i] = data.ConsumeBool() ? 1.0f : 0.0f;
    }
  }

  CheckInspection(map, type, input);
  CheckPixelRoundTrip(map, input);
  CheckStoredTypes(map);
  StMap flipped = map;
  FlipT(flipped);
  CheckInspection(flipped, type, input);
  StMap centred = map;
  CentresFromCorners(centred, input);
  CheckInspection(centred, type, input);
  CheckInversion(map, input);
  return 0;
}
