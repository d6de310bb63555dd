// The Lanczos weights, with sines that give glibc's sinf bits on every platform: four at a time on
// vector lanes on x86-64 (AVX2 and fused multiply-adds where the processor has them, SSE2 alone
// otherwise), one at a time in the scalar form on any other processor. All three forms give the
// same bits, for one fraction or both of a pixel at once. The processor is told apart here rather
// than in the build, since one macOS build compiles this file for x86-64 and arm64 at once.
#include "LanczosWeights.h"

#if defined(__x86_64__)

#include "LanczosTaps.h"

std::array<float, 6> lanczos_compute_weights(float t) {
  namespace k = pelliwog::kernels;
  return k::sine::HasFma() ? k::WeightsFma(t) : k::WeightsSse2(t);
}

pelliwog::kernels::LanczosWeightPair pelliwog::kernels::LanczosWeightsOfBothAxes(float fu,
                                                                                 float fv) {
  return sine::HasFma() ? BothAxesFma(fu, fv) : BothAxesSse2(fu, fv);
}

#else

#include "LanczosScalar.h"

std::array<float, 6> lanczos_compute_weights(float t) {
  return pelliwog::kernels::ScalarLanczosWeights(t);
}

pelliwog::kernels::LanczosWeightPair pelliwog::kernels::LanczosWeightsOfBothAxes(float fu,
                                                                                 float fv) {
  return {ScalarLanczosWeights(fu), ScalarLanczosWeights(fv)};
}

#endif
