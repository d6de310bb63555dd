// The instruction sets that the prepared pixel functions are built for, and the one this processor
// runs best, asked at run time (never the build machine's). Every form gives the same bits.
#pragma once

#include "VectorLanes.h"

#if defined(__x86_64__)
#include <smmintrin.h>

#include "ProcessorFeatures.h"
#endif

namespace pelliwog::kernels {

enum class InstructionSet {
  kBaseline,  // what every processor of the kind runs: SSE2 on x86-64, NEON on arm64
  kSse41,     // x86-64 with SSE4.1: a floor instruction
  kAvx2,      // x86-64 with AVX2 (and SSE4.1): 256-bit registers
};

inline constexpr InstructionSet kEveryInstructionSet[] = {
    InstructionSet::kBaseline, InstructionSet::kSse41, InstructionSet::kAvx2};

inline const char* NameOf(InstructionSet set) {
  switch (set) {
    case InstructionSet::kBaseline:
#if defined(__x86_64__)
      return "Sse2";
#else
      return "Neon";
#endif
    case InstructionSet::kSse41:
      return "Sse41";
    case InstructionSet::kAvx2:
      return "Avx2";
  }
  return "";
}

// Whether this processor (and its operating system) runs `set`.
inline bool Runs(InstructionSet set) {
  switch (set) {
    case InstructionSet::kBaseline:
      return true;
#if defined(__x86_64__)
    case InstructionSet::kSse41:
      return processor::HasSse41();
    case InstructionSet::kAvx2:
      return processor::HasSse41() && processor::HasAvx2();
#else
    case InstructionSet::kSse41:
    case InstructionSet::kAvx2:
      return false;
#endif
  }
  return false;
}

inline InstructionSet BestInstructionSet() {
  if (Runs(InstructionSet::kAvx2)) return InstructionSet::kAvx2;
  if (Runs(InstructionSet::kSse41)) return InstructionSet::kSse41;
  return InstructionSet::kBaseline;
}

// The floor of each lane, as the prepared float functions take it. Both forms give std::floor's
// bits for every float but a signalling NaN, which SSE4.1 quiets and the baseline keeps; no
// signalling NaN reaches a floor, whose argument is always a product (the map's red or green × W
// or H) or a sum made from one, and so quiet.
struct BaselineFloor {
  static Float4 Floor(Float4 x) { return kernels::Floor(x); }
};

#if defined(__x86_64__)
struct Sse41Floor {
  // Not forced inline: the compiler inlines it into functions built for SSE4.1, and only those.
  __attribute__((target("sse4.1"))) static Float4 Floor(Float4 x) { return {_mm_floor_ps(x.v)}; }
};
#endif

}  // namespace pelliwog::kernels
