// The single-precision sine of the Lanczos weights, with exactly the bits of glibc's sinf (2.28 and
// later) on every platform and processor: glibc's arithmetic in plain IEEE double operations, one
// argument at a time. SineLanes.h runs the same steps on x86-64 vector lanes.
//
// glibc computes sinf in double precision. For |y| < 120 it:
//   1. widens y to the double x;
//   2. takes the quadrant n = ((int32)(x × 2^24 × 2/π) + 2^23) >> 24, x ÷ (π/2) rounded half up;
//   3. reduces r = x − n × π/2;
//   4. evaluates a sine polynomial in r for even n, a cosine polynomial for odd n, and negates the
//      result when n & 2 (glibc negates r or the cosine coefficients instead; both polynomials are
//      odd or even to the last bit, so the bits are the same);
//   5. rounds the double to float.
// Below 2^-12 it returns y itself; a NaN comes back quieted. glibc builds this twice and binds one
// per process: with fused multiply-adds in steps 3 and 4 when the processor has FMA and AVX2,
// with separate products and sums otherwise. The two agree on every float of magnitude up to 9.5,
// which covers every argument of the Lanczos weights (at most 3π), so either serves as the
// reference there. Arguments beyond 9.5 (never a weight's) go to the C library's own sinf.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace pelliwog::kernels::sine {

// glibc's constants (its __sincosf_table).
constexpr double kTwoOverPiScaled = 0x1.45f306dc9c883p+23;  // 2/π × 2^24
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kS1 = -0x1.555545995a603p-3;
constexpr double kS2 = 0x1.1107605230bc4p-7;
constexpr double kS3 = -0x1.994eb3774cf24p-13;
constexpr double kC0 = 0x1.0p+0;
constexpr double kC1 = -0x1.ffffffd0c621cp-2;
constexpr double kC2 = 0x1.55553e1068f19p-5;
constexpr double kC3 = -0x1.6c087e89a359dp-10;
constexpr double kC4 = 0x1.99343027bf8c3p-16;

// Magnitudes as float bit patterns.
constexpr std::int32_t kTinyBits = 0x39800000;      // 2^-12: below it, sinf(y) is y
constexpr std::int32_t kComputedBits = 0x41180000;  // 9.5: up to here, computed here
constexpr std::int32_t kInfinityBits = 0x7f800000;  // above it, the NaNs

// Step 2, from x × 2^24 × 2/π truncated to 32 bits.
inline std::int32_t QuadrantOf(std::int32_t truncated) { return (truncated + 0x800000) >> 24; }

// Steps 1 to 4 for 2^-12 ≤ |y| ≤ 9.5: glibc's double before it is rounded to float.
inline double SineBeforeRounding(float y) {
  const double x = y;
  const std::int32_t n = QuadrantOf(static_cast<std::int32_t>(x * kTwoOverPiScaled));
  const double r = x - static_cast<double>(n) * kHalfPi;
  const double r2 = r * r;
  double chosen;
  if (n & 1) {
    const double r4 = r2 * r2;
    const double cosine_tail = r2 * kC4 + kC3;
    const double cosine_head = r2 * kC1 + kC0;
    const double r6 = r4 * r2;
    const double cosine_middle = r4 * kC2 + cosine_head;
    chosen = r6 * cosine_tail + cosine_middle;
  } else {
    const double r3 = r * r2;
    const double sine_tail = r2 * kS3 + kS2;
    const double r5 = r3 * r2;
    const double sine_head = r3 * kS1 + r;
    chosen = r5 * sine_tail + sine_head;
  }
  return n & 2 ? -chosen : chosen;
}

inline float ScalarSine(float y) {
  std::int32_t bits;
  std::memcpy(&bits, &y, sizeof bits);
  const std::int32_t magnitude = bits & 0x7fffffff;
  // Returned as it stands, so that a tiny argument comes back untouched even where denormals are
  // flushed, and −0 stays −0.
  if (magnitude < kTinyBits) return y;
  if (magnitude <= kComputedBits) return static_cast<float>(SineBeforeRounding(y));
  if (magnitude > kInfinityBits) return y - y;  // the NaN quieted, as sinf returns it
  return sinf(y);
}

}  // namespace pelliwog::kernels::sine
