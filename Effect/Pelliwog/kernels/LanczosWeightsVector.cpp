// The Lanczos weights with their sines computed on vector lanes, bit for bit glibc's sinf: with
// AVX2 and fused multiply-adds where the processor has them, with SSE2 alone otherwise.
#include "LanczosTaps.h"
#include "LanczosWeights.h"
#include "SineLanes.h"

namespace pelliwog::kernels {
namespace {

std::array<float, 6> WeightsSse2(float t) {
  const SixTaps taps = SixTapsOf(t);
  return WeightsFromSines(taps, sine_lanes::FourSinesSse2(taps.low.x),
                          sine_lanes::FourSinesSse2(taps.low.y),
                          sine_lanes::FourSinesSse2(HighArguments(taps)));
}

__attribute__((target("avx2,fma"))) std::array<float, 6> WeightsFma(float t) {
  const SixTaps taps = SixTapsOf(t);
  return WeightsFromSines(taps, sine_lanes::FourSinesFma(taps.low.x),
                          sine_lanes::FourSinesFma(taps.low.y),
                          sine_lanes::FourSinesFma(HighArguments(taps)));
}

}  // namespace
}  // namespace pelliwog::kernels

std::array<float, 6> lanczos_compute_weights(float t) {
  namespace k = pelliwog::kernels;
  return k::sine_lanes::HasFma() ? k::WeightsFma(t) : k::WeightsSse2(t);
}
