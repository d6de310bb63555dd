/*
 * Finds the range that the finite values of a channel mostly occupy. BulkOf drops NaN and
 * infinities, sets fences from two quartiles, then makes a second pass to count outliers and find
 * the largest magnitude inside.
 */
#include "maps/ValueBulk.h"

#include <algorithm>
#include <cmath>

namespace pelliwog {

namespace {

constexpr double kFenceRanges = 3.0;
constexpr double kSmallestRange = 1.0;

// The value at rank round(fraction (n - 1)) of `values`, which it partly sorts.
double Quantile(std::vector<float>& values, double fraction) {
  // The list must not be empty, or size() - 1 wraps around; BulkOf returns before this for one.
  // Five values and fraction 0.25 give rank 1.
  const auto rank =
      static_cast<std::ptrdiff_t>(std::llround(fraction * static_cast<double>(values.size() - 1)));
  std::nth_element(values.begin(), values.begin() + rank, values.end());
  return values[static_cast<std::size_t>(rank)];
}

}  // namespace

ValueBulk BulkOf(const std::vector<float>& values) {
  std::vector<float> finite;
  finite.reserve(values.size());
  for (const float value : values) {
    if (std::isfinite(value)) finite.push_back(value);
  }
  ValueBulk bulk;
  if (finite.empty()) return bulk;
  bulk.any = true;
  const double lower = Quantile(finite, 0.25);
  const double upper = Quantile(finite, 0.75);
  // Quartiles 0.25 and 0.75 give 0.5, raised to 1, so the fences are -2.75 and 3.75.
  const double range = std::max(kSmallestRange, upper - lower);
  bulk.low = lower - kFenceRanges * range;
  bulk.high = upper + kFenceRanges * range;
  for (const float value : finite) {
    if (bulk.Holds(value)) {
      bulk.magnitude = std::max(bulk.magnitude, std::abs(static_cast<double>(value)));
    } else {
      ++bulk.outliers;
    }
  }
  return bulk;
}

}  // namespace pelliwog
