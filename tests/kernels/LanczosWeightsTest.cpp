// lanczos_compute_weights: bit-exact against the written formula over the fractions that matter,
// and the properties that follow from it at 0, 0.5, 1, NaN and beyond the kernel's reach.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "LanczosWeights.h"
#include "ReferenceFormulas.h"

namespace kernel_test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct WeightCase {
  std::string name;
  float t;
};

class LanczosWeightsFormula : public testing::TestWithParam<WeightCase> {};

TEST_P(LanczosWeightsFormula, MatchesBitForBit) {
  const std::array<float, 6> actual = lanczos_compute_weights(GetParam().t);
  const std::array<float, 6> expected = ReferenceLanczos(GetParam().t);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(std::memcmp(&actual[k], &expected[k], sizeof(float)), 0)
        << "tap " << k - 2 << ": " << actual[k] << " vs " << expected[k];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, LanczosWeightsFormula,
    testing::Values(WeightCase{"Zero", 0.0f}, WeightCase{"Half", 0.5f}, WeightCase{"One", 1.0f},
                    WeightCase{"Quarter", 0.25f}, WeightCase{"ThreeQuarters", 0.75f},
                    WeightCase{"Tiny", 1e-7f}, WeightCase{"JustBelowOne", 0.99999994f},
                    WeightCase{"NaN", std::numeric_limits<float>::quiet_NaN()},
                    WeightCase{"DistanceThreeOnTapPlus3", 6.0f}, WeightCase{"BeyondSix", 6.5f},
                    WeightCase{"BelowMinusFive", -5.5f}),
    [](const testing::TestParamInfo<WeightCase>& info) { return info.param.name; });

// The prepared Lanczos functions weigh both axes in one pass: each axis as lanczos_compute_weights
// weighs it, NaN payloads included.
TEST(LanczosWeights, BothAxesAtOnceAreEachAxisAlone) {
  const auto nan = [](std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  };
  const float fractions[] = {0.0f,
                             0.5f,
                             1.0f,
                             0.3f,
                             0.99999994f,
                             -0.0f,
                             6.0f,
                             -5.5f,
                             kInf,
                             nan(0x7fc12345u),
                             nan(0xffc00000u)};
  for (const float fu : fractions) {
    for (const float fv : fractions) {
      const pelliwog::kernels::LanczosWeightPair pair =
          pelliwog::kernels::LanczosWeightsOfBothAxes(fu, fv);
      const std::array<float, 6> x = lanczos_compute_weights(fu);
      const std::array<float, 6> y = lanczos_compute_weights(fv);
      EXPECT_EQ(std::memcmp(pair.x.data(), x.data(), sizeof x), 0) << fu << ", " << fv;
      EXPECT_EQ(std::memcmp(pair.y.data(), y.data(), sizeof y), 0) << fu << ", " << fv;
    }
  }
}

TEST(LanczosWeights, AtZeroTheBaseTapIsOneAndNeighboursAreTiny) {
  const std::array<float, 6> w = lanczos_compute_weights(0.0f);
  EXPECT_EQ(w[2], 1.0f);
  // Single-precision π is not π, so the whole-number distances give ~1e-8, not 0.
  EXPECT_GT(w[0], 0.0f);
  EXPECT_GT(w[4], 0.0f);
  EXPECT_LT(w[1], 0.0f);
  EXPECT_LT(w[3], 0.0f);
  for (int k : {0, 1, 3, 4}) EXPECT_LT(std::fabs(w[k]), 1e-6f) << "tap " << k - 2;
  // Tap +3 sits at distance −3: computed by the formula, not cut to 0, and smaller still.
  EXPECT_NE(w[5], 0.0f);
  EXPECT_LT(std::fabs(w[5]), std::fabs(w[0]));
}

TEST(LanczosWeights, AtHalfTheWeightsAreSymmetricAndNormalised) {
  const std::array<float, 6> w = lanczos_compute_weights(0.5f);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(w[k], w[5 - k]) << "tap " << k - 2;
  EXPECT_NEAR(w[2], 0.611f, 1e-3f);
  EXPECT_NEAR(w[1], -0.136f, 1e-3f);
  EXPECT_NEAR(w[0], 0.0245f, 1e-4f);
  EXPECT_NEAR(((((w[0] + w[1]) + w[2]) + w[3]) + w[4]) + w[5], 1.0f, 1e-6f);
}

TEST(LanczosWeights, AtOneTheWeightMovesToTapPlusOne) {
  const std::array<float, 6> w = lanczos_compute_weights(1.0f);
  EXPECT_EQ(w[3], 1.0f);
  EXPECT_NE(w[0], 0.0f);  // distance exactly 3 goes through the formula
}

TEST(LanczosWeights, NaNGivesSixNaNs) {
  for (float w : lanczos_compute_weights(std::numeric_limits<float>::quiet_NaN())) {
    EXPECT_TRUE(std::isnan(w));
  }
}

TEST(LanczosWeights, BeyondEveryTapGivesSixZeros) {
  for (float t : {6.5f, 100.0f, kInf, -5.5f, -kInf}) {
    for (float w : lanczos_compute_weights(t)) EXPECT_EQ(w, 0.0f) << "t = " << t;
  }
}

}  // namespace
}  // namespace kernel_test
