// The module's own processor check against the compiler's, which GCC's runtime answers from the
// same cpuid bits: a wrong bit or register here would send a processor without AVX2 into the
// fused lanes or the AVX2 pixel functions, or keep one that has them on the slower ones.
#if defined(__x86_64__)

#include <gtest/gtest.h>

#include <cstdio>

#include "InstructionSets.h"
#include "ProcessorFeatures.h"

namespace {

TEST(ProcessorFeatures, AgreeWithTheCompilersRunTimeCheck) {
  namespace processor = pelliwog::kernels::processor;
  EXPECT_EQ(processor::HasSse41(), __builtin_cpu_supports("sse4.1") != 0);
  EXPECT_EQ(processor::HasAvx2(), __builtin_cpu_supports("avx2") != 0);
  const bool compiler = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  EXPECT_EQ(processor::HasAvx2AndFma(), compiler);
}

// The prepared pixel functions run the best instruction set the processor has: AVX2 wherever it
// runs AVX2 and SSE4.1 (under Wine too, which the Windows build's pixels then come from).
TEST(ProcessorFeatures, ThePixelFunctionsTakeTheBestInstructionSet) {
  namespace k = pelliwog::kernels;
  const k::InstructionSet expected =
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("sse4.1") ? k::InstructionSet::kAvx2
      : __builtin_cpu_supports("sse4.1")                                 ? k::InstructionSet::kSse41
                                         : k::InstructionSet::kBaseline;
  EXPECT_EQ(k::BestInstructionSet(), expected);
  std::printf("the pixel functions run %s\n", k::NameOf(k::BestInstructionSet()));
}

}  // namespace

#endif
