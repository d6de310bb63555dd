// The bulk of one channel of a map, apart from its outliers: a handful of wild values (one s of
// 1e30 from a broken export) read the input's edge pixel and say nothing about the precision
// the rest of the map needs.
#pragma once

#include <cstddef>
#include <vector>

namespace pelliwog {

struct ValueBulk {
  bool any = false;  // false when no value is finite
  double low = 0.0;  // the bulk's fences: finite values outside them are outliers
  double high = 0.0;
  double magnitude = 0.0;  // the largest magnitude within the fences
  std::size_t outliers = 0;

  bool Holds(float value) const { return value >= low && value <= high; }
};

// Fences three interquartile ranges beyond the quartiles of the finite values, the range taken
// as at least 1 (one image size) so that maps reaching well past the frame keep their values.
ValueBulk BulkOf(const std::vector<float>& values);

}  // namespace pelliwog
