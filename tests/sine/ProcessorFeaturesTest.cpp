// The module's own processor check against the compiler's, which GCC's runtime answers from the
// same cpuid bits: a wrong bit or register here would send a processor without AVX2 into the
// fused lanes, or keep one that has them on the slower lanes.
#if defined(__x86_64__)

#include <gtest/gtest.h>

#include "ProcessorFeatures.h"

namespace {

TEST(ProcessorFeatures, AgreeWithTheCompilersRunTimeCheck) {
  const bool compiler = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  EXPECT_EQ(pelliwog::kernels::processor::HasAvx2AndFma(), compiler);
}

}  // namespace

#endif
