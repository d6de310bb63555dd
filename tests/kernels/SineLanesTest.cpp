// The vector sines of the Lanczos weights against the platform's sinf, bit for bit, in both
// versions: SSE2, and AVX2 with fused multiply-adds where the processor has them. Special arguments
// run every time; every float of magnitude up to 9.5 (the weights' arguments reach 3π at most)
// runs in the exhaustive test, apart from the normal run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "SineLanes.h"

namespace kernel_test {
namespace {

namespace sine_lanes = pelliwog::kernels::sine_lanes;

enum class Version { kSse2, kFma };

std::string VersionName(const testing::TestParamInfo<Version>& info) {
  return info.param == Version::kSse2 ? "Sse2" : "AvxFma";
}

float FromBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint32_t BitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

void FourSines(Version version, const float* arguments, float* sines) {
  const __m128 y = _mm_loadu_ps(arguments);
  _mm_storeu_ps(sines, version == Version::kSse2 ? sine_lanes::FourSinesSse2(y)
                                                 : sine_lanes::FourSinesFma(y));
}

class SineLanes : public testing::TestWithParam<Version> {
 protected:
  void SetUp() override {
    if (GetParam() == Version::kFma && !sine_lanes::HasFma()) {
      GTEST_SKIP() << "this processor has no AVX2 and FMA";
    }
  }
};

// Each of its own branch in sinf, each edge between lanes and library, and quadrant boundaries.
std::vector<float> SpecialArguments() {
  std::vector<float> magnitudes = {0.0f,
                                   std::numeric_limits<float>::denorm_min(),
                                   std::numeric_limits<float>::min(),
                                   std::nextafter(0x1p-12f, 0.0f),
                                   0x1p-12f,
                                   std::nextafter(0.75f, 0.0f),
                                   0.75f,
                                   3.14159265f,
                                   9.42477798f,  // 3π, the largest argument of the weights
                                   9.5f,
                                   std::nextafter(9.5f, 10.0f),
                                   120.0f,
                                   1e30f,
                                   std::numeric_limits<float>::max(),
                                   std::numeric_limits<float>::infinity()};
  for (int k = 1; k <= 12; ++k) {  // around multiples of π/4 up to 3π
    const float boundary = static_cast<float>(k * 0.78539816339744830962);
    magnitudes.push_back(std::nextafter(boundary, 0.0f));
    magnitudes.push_back(boundary);
    magnitudes.push_back(std::nextafter(boundary, 10.0f));
  }
  std::vector<float> arguments;
  for (const float m : magnitudes) {
    arguments.push_back(m);
    arguments.push_back(-m);
  }
  for (const std::uint32_t nan : {0x7fc00000u, 0xffc00000u, 0x7fa00001u, 0xff812345u}) {
    arguments.push_back(FromBits(nan));  // quiet and signalling, either sign
  }
  while (arguments.size() % 4 != 0) arguments.push_back(1.0f);
  return arguments;
}

TEST_P(SineLanes, SpecialArgumentsGiveSinfBits) {
  const std::vector<float> arguments = SpecialArguments();
  for (std::size_t i = 0; i < arguments.size(); i += 4) {
    float sines[4];
    FourSines(GetParam(), &arguments[i], sines);
    for (std::size_t lane = 0; lane < 4; ++lane) {
      const float y = arguments[i + lane];
      EXPECT_EQ(BitsOf(sines[lane]), BitsOf(sinf(y)))
          << "sin of " << y << " (bits 0x" << std::hex << BitsOf(y) << ")";
    }
  }
}

// Arguments four at a time: a mismatch in any lane is caught wherever it sits among the four.
TEST_P(SineLanes, LanesAreIndependent) {
  const float arguments[4] = {std::numeric_limits<float>::quiet_NaN(), 1e-30f, 2.0f, 200.0f};
  for (int rotation = 0; rotation < 4; ++rotation) {
    float rotated[4];
    for (int lane = 0; lane < 4; ++lane) rotated[lane] = arguments[(lane + rotation) % 4];
    float sines[4];
    FourSines(GetParam(), rotated, sines);
    for (int lane = 0; lane < 4; ++lane) {
      EXPECT_EQ(BitsOf(sines[lane]), BitsOf(sinf(rotated[lane]))) << rotated[lane];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, SineLanes, testing::Values(Version::kSse2, Version::kFma),
                         VersionName);

// ---- Exhaustive -----------------------------------------------------------------------------

struct Sweep {
  std::uint64_t mismatches = 0;
  std::uint32_t first_bits = 0;  // the first argument that disagreed
};

// Every float with sign `sign_bit` and magnitude bits up to `last_bits`.
Sweep SweepOneSign(Version version, std::uint32_t sign_bit, std::uint32_t last_bits) {
  Sweep sweep;
  for (std::uint64_t start = 0; start <= last_bits; start += 4) {
    float arguments[4];
    for (std::uint64_t lane = 0; lane < 4; ++lane) {
      const std::uint64_t magnitude = start + lane <= last_bits ? start + lane : last_bits;
      arguments[lane] = FromBits(sign_bit | static_cast<std::uint32_t>(magnitude));
    }
    float sines[4];
    FourSines(version, arguments, sines);
    for (int lane = 0; lane < 4; ++lane) {
      if (BitsOf(sines[lane]) != BitsOf(sinf(arguments[lane])) && sweep.mismatches++ == 0) {
        sweep.first_bits = BitsOf(arguments[lane]);
      }
    }
  }
  return sweep;
}

class SineLanesExhaustive : public SineLanes {};

TEST_P(SineLanesExhaustive, EveryFloatUpTo9_5GivesSinfBits) {
  const std::uint32_t last_bits = BitsOf(9.5f);
  Sweep negative;
  std::thread other([&] { negative = SweepOneSign(GetParam(), 0x80000000u, last_bits); });
  const Sweep positive = SweepOneSign(GetParam(), 0, last_bits);
  other.join();
  EXPECT_EQ(positive.mismatches, 0u) << "first at " << FromBits(positive.first_bits);
  EXPECT_EQ(negative.mismatches, 0u) << "first at " << FromBits(negative.first_bits);
  std::printf("checked %llu arguments\n", 2ull * (last_bits + 1ull));
}

INSTANTIATE_TEST_SUITE_P(Kernels, SineLanesExhaustive,
                         testing::Values(Version::kSse2, Version::kFma), VersionName);

}  // namespace
}  // namespace kernel_test
