// What the x86-64 processor running the module can execute, asked of the processor itself with
// cpuid, and of the operating system with xgetbv: AVX instructions fault unless the system saves
// the wide registers on a thread switch. The compiler's own run-time check needs a table that
// only some runtimes fill in (libgcc's, compiler-rt's) and the macOS runtime has none, so every
// x86-64 build asks here, the same way.
#pragma once

#if !defined(__x86_64__)
#error "ProcessorFeatures.h asks an x86-64 processor"
#endif

#include <cpuid.h>

#include <cstdint>

namespace pelliwog::kernels::processor {

// cpuid leaf 1, register ecx.
constexpr unsigned kFma = 1u << 12;
constexpr unsigned kSse41 = 1u << 19;
constexpr unsigned kOsXsave = 1u << 27;  // xgetbv may be executed
constexpr unsigned kAvx = 1u << 28;
// cpuid leaf 7, subleaf 0, register ebx.
constexpr unsigned kAvx2 = 1u << 5;
// Extended control register 0: the SSE and AVX register states that the system saves.
constexpr std::uint64_t kSseAndAvxState = 0x6;

struct Features {
  bool sse41 = false;
  bool avx2 = false;  // AVX2, with the system saving its registers
  bool fma = false;   // fused multiply-adds on AVX registers
};

inline std::uint64_t SavedRegisterStates() {
  unsigned low = 0;
  unsigned high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (std::uint64_t{high} << 32) | low;
}

inline Features AskTheProcessor() {
  Features features;
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return features;
  features.sse41 = (ecx & kSse41) != 0;
  const unsigned leaf1_ecx = ecx;
  if ((leaf1_ecx & (kOsXsave | kAvx)) != (kOsXsave | kAvx)) return features;
  if ((SavedRegisterStates() & kSseAndAvxState) != kSseAndAvxState) return features;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return features;
  features.avx2 = (ebx & kAvx2) != 0;
  features.fma = features.avx2 && (leaf1_ecx & kFma) != 0;
  return features;
}

// The answer cannot change while the module is loaded, and cpuid is slow (under a hypervisor it
// leaves the virtual machine), so the processor is asked once; the result is a constant from then
// on.
inline const Features& TheProcessor() {
  static const Features features = AskTheProcessor();
  return features;
}

inline bool HasSse41() { return TheProcessor().sse41; }
inline bool HasAvx2() { return TheProcessor().avx2; }
// Whether AVX2 and fused multiply-adds can run.
inline bool HasAvx2AndFma() { return TheProcessor().fma; }

}  // namespace pelliwog::kernels::processor
