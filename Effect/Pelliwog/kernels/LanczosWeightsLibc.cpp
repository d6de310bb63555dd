// The Lanczos weights with their sines from the C library's sinf, one argument at a time: the
// build for C libraries other than glibc on x86-64 (PELLIWOG_LIBC_SINF).
#include <cmath>

#include "LanczosTaps.h"
#include "LanczosWeights.h"

namespace pelliwog::kernels {
namespace {

__m128 FourSines(__m128 arguments) {
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, arguments);
  for (float& lane : lanes) lane = sinf(lane);
  return _mm_load_ps(lanes);
}

}  // namespace
}  // namespace pelliwog::kernels

std::array<float, 6> lanczos_compute_weights(float t) {
  namespace k = pelliwog::kernels;
  const k::SixTaps taps = k::SixTapsOf(t);
  return k::WeightsFromSines(taps, k::FourSines(taps.low.x), k::FourSines(taps.low.y),
                             k::FourSines(k::HighArguments(taps)));
}
