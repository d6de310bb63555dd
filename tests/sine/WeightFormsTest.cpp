// The scalar form of the Lanczos weights (processors other than x86-64) against the lane forms
// that x86-64 runs, bit for bit: on a dense grid of fractions and the special ones in every run,
// on every float fraction in [0, 1] in the exhaustive run. The lane forms are held to the written
// formula with glibc's sinf by the kernel tests, and all three sines to glibc by the sine tests.
#if defined(__x86_64__)

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "LanczosScalar.h"
#include "LanczosTaps.h"

namespace weight_forms_test {
namespace {

namespace k = pelliwog::kernels;

enum class Lanes { kSse2, kFma };

std::string LanesName(const testing::TestParamInfo<Lanes>& info) {
  return info.param == Lanes::kSse2 ? "Sse2" : "AvxFma";
}

std::array<float, 6> LaneWeights(Lanes lanes, float t) {
  return lanes == Lanes::kSse2 ? k::WeightsSse2(t) : k::WeightsFma(t);
}

// The first tap whose weight differs in its bits, or −1.
int FirstDifference(const std::array<float, 6>& a, const std::array<float, 6>& b) {
  for (int tap = 0; tap < 6; ++tap) {
    if (std::memcmp(&a[tap], &b[tap], sizeof(float)) != 0) return tap;
  }
  return -1;
}

class WeightForms : public testing::TestWithParam<Lanes> {
 protected:
  void SetUp() override {
    if (GetParam() == Lanes::kFma && !k::sine::HasFma()) {
      GTEST_SKIP() << "this processor has no AVX2 and FMA";
    }
  }

  void ExpectSame(float t) {
    const std::array<float, 6> scalar = k::ScalarLanczosWeights(t);
    const std::array<float, 6> lanes = LaneWeights(GetParam(), t);
    const int tap = FirstDifference(scalar, lanes);
    EXPECT_EQ(tap, -1) << "t = " << t << ", tap " << tap - 2 << ": scalar " << scalar[tap]
                       << ", lanes " << lanes[tap];
  }
};

TEST_P(WeightForms, ScalarGivesTheLanesBitsOnAGridOfFractions) {
  for (int step = 0; step <= 65536; ++step) ExpectSame(static_cast<float>(step) * 0x1p-16f);
}

// Whole numbers (a tap at distance 0), distance exactly 3, every tap beyond reach, NaN, −0, the
// ends of the denormals and the fraction just below 1.
TEST_P(WeightForms, ScalarGivesTheLanesBitsOnSpecialFractions) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (const float t : {0.0f, -0.0f, 1.0f, 0.99999994f, std::numeric_limits<float>::denorm_min(),
                        -std::numeric_limits<float>::denorm_min(),
                        std::numeric_limits<float>::min(), 1e-7f, -1.0f, 2.0f, 6.0f, -5.0f, 6.5f,
                        -5.5f, 100.0f, kInf, -kInf, std::numeric_limits<float>::quiet_NaN()}) {
    ExpectSame(t);
  }
}

// Both axes of a pixel at once give the one-axis form's bits on each: fu and fv over the grid in
// opposite directions, and every pair of the special fractions, NaNs of several payloads and both
// signs among them.
TEST_P(WeightForms, BothAxesGiveTheOneAxisBits) {
  const auto both = [&](float fu, float fv) {
    return GetParam() == Lanes::kSse2 ? k::BothAxesSse2(fu, fv) : k::BothAxesFma(fu, fv);
  };
  const auto expect_pair = [&](float fu, float fv) {
    const k::LanczosWeightPair pair = both(fu, fv);
    const std::array<float, 6> x = LaneWeights(GetParam(), fu);
    const std::array<float, 6> y = LaneWeights(GetParam(), fv);
    EXPECT_EQ(std::memcmp(pair.x.data(), x.data(), sizeof x), 0) << "fu " << fu << ", fv " << fv;
    EXPECT_EQ(std::memcmp(pair.y.data(), y.data(), sizeof y), 0) << "fu " << fu << ", fv " << fv;
  };
  for (int step = 0; step <= 4096; ++step) {
    expect_pair(static_cast<float>(step) * 0x1p-12f, static_cast<float>(4096 - step) * 0x1p-12f);
  }
  const auto nan = [](std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  };
  const float specials[] = {0.0f,
                            -0.0f,
                            1.0f,
                            0.99999994f,
                            1e-7f,
                            6.0f,
                            -5.5f,
                            100.0f,
                            nan(0x7fc00000u),
                            nan(0xffc00000u),
                            nan(0x7fd23456u),
                            nan(0xffe00001u)};
  for (const float fu : specials) {
    for (const float fv : specials) expect_pair(fu, fv);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, WeightForms, testing::Values(Lanes::kSse2, Lanes::kFma),
                         LanesName);

// ---- Exhaustive -----------------------------------------------------------------------------

// Fractions with bit patterns first, first + 2, first + 4, … up to `last`.
std::uint64_t Mismatches(Lanes lanes, std::uint32_t first, std::uint32_t last) {
  std::uint64_t mismatches = 0;
  for (std::uint32_t bits = first; bits <= last; bits += 2) {
    float t;
    std::memcpy(&t, &bits, sizeof t);
    if (FirstDifference(k::ScalarLanczosWeights(t), LaneWeights(lanes, t)) >= 0 &&
        mismatches++ == 0) {
      std::printf("first difference at t = %.9g\n", static_cast<double>(t));
    }
  }
  return mismatches;
}

class WeightFormsExhaustive : public WeightForms {};

TEST_P(WeightFormsExhaustive, ScalarGivesTheLanesBitsOnEveryFractionFrom0To1) {
  std::uint32_t one;
  const float one_float = 1.0f;
  std::memcpy(&one, &one_float, sizeof one);
  std::uint64_t odd = 0;
  std::thread other([&] { odd = Mismatches(GetParam(), 1, one); });
  const std::uint64_t even = Mismatches(GetParam(), 0, one);
  other.join();
  EXPECT_EQ(even + odd, 0u);
  std::printf("checked %llu fractions\n", one + 1ull);
}

INSTANTIATE_TEST_SUITE_P(Kernels, WeightFormsExhaustive, testing::Values(Lanes::kSse2, Lanes::kFma),
                         LanesName);

}  // namespace
}  // namespace weight_forms_test

#endif
