// The Brown-Conrady model behind lensmap: its formula, its inverse and the map it makes.
#include <gtest/gtest.h>

#include <cmath>

#include "maps/LensModel.h"

namespace pelliwog {
namespace {

TEST(LensModel, AppliesRadialAndTangentialTerms) {
  // At radius 1, the radial factor is 1 + k1 + k2.
  const LensPoint radial = ApplyLens({0.1, 0.05, 0.0, 0.0}, {0.6, 0.8});
  EXPECT_DOUBLE_EQ(radial.x, 0.6 * 1.15);
  EXPECT_DOUBLE_EQ(radial.y, 0.8 * 1.15);
  // The two coefficients differ, and so do x and y, so swapping either pair would show. The
  // expected point is (0.644, 0.842).
  const LensPoint tangential = ApplyLens({0.0, 0.0, 0.01, 0.02}, {0.6, 0.8});
  EXPECT_DOUBLE_EQ(tangential.x, 0.6 + 2 * 0.01 * 0.6 * 0.8 + 0.02 * (1.0 + 2 * 0.36));
  EXPECT_DOUBLE_EQ(tangential.y, 0.8 + 0.01 * (1.0 + 2 * 0.64) + 2 * 0.02 * 0.6 * 0.8);
}

struct LensCase {
  const char* name;
  LensCoefficients lens;
};

class LensInverse : public testing::TestWithParam<LensCase> {};

// Applies the model first and inverts the result, so every point handed to InvertLens is known to
// be reachable. The grid's corners lie at radius 1, the half diagonal of a 4:3 frame.
TEST_P(LensInverse, UndoesTheModelAcrossTheFrame) {
  for (double x = -0.8; x <= 0.8; x += 0.2) {
    for (double y = -0.6; y <= 0.6; y += 0.2) {
      const LensPoint distorted = ApplyLens(GetParam().lens, {x, y});
      const auto recovered = InvertLens(GetParam().lens, distorted);
      ASSERT_TRUE(recovered.has_value()) << x << ", " << y;
      EXPECT_NEAR(recovered->x, x, 1e-11);
      EXPECT_NEAR(recovered->y, y, 1e-11);
    }
  }
}

// At radius 1 the first lens pulls points in to 0.87 and the second pushes them out to 1.25, so
// the inverse is tried in both directions. The names become test names and must stay unique.
INSTANTIATE_TEST_SUITE_P(Lenses, LensInverse,
                         testing::Values(LensCase{"Pincushion", {-0.15, 0.02, 0.0, 0.0}},
                                         LensCase{"Barrel", {0.2, 0.05, 0.0, 0.0}},
                                         LensCase{"Tangential", {0.0, 0.0, 0.01, -0.015}},
                                         LensCase{"Everything", {-0.1, 0.03, 0.004, 0.006}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LensModel, HasNoInverseWhereTheModelFolds) {
  // r (1 - 0.5 r²) never exceeds 0.544, so the corners cannot be reached.
  const LensCoefficients strong{-0.5, 0.0, 0.0, 0.0};
  EXPECT_FALSE(InvertLens(strong, {0.6, 0.8}).has_value());
  // With true the map needs the inverse. The centre of pixel (0, 0) is (-31.5, -23.5) from the
  // middle, or radius 0.98 in units of the half diagonal 40, so no source exists. With false the
  // model is only applied forwards, which gives a value here.
  EXPECT_FALSE(LensMapValue(strong, true, 0, 0, 64, 48).has_value());
  EXPECT_TRUE(LensMapValue(strong, false, 0, 0, 64, 48).has_value());
}

TEST(LensMap, CentreOfAnOddSizedMapReadsItself) {
  // Pixel (2, 1) of a 5 by 3 map has its centre at (2.5, 1.5), exactly the middle. The radius is
  // zero, so no coefficient has any effect.
  const auto value = LensMapValue({-0.3, 0.1, 0.0, 0.0}, false, 2, 1, 5, 3);
  ASSERT_TRUE(value.has_value());
  EXPECT_DOUBLE_EQ(value->s, 0.5);
  EXPECT_DOUBLE_EQ(value->t, 0.5);
}

TEST(LensMap, BarrelReadsTheTopLeftCornerFromOutsideTheFrame) {
  // Stored row 0 is the top, which has the largest t.
  const auto corner = LensMapValue({0.2, 0.0, 0.0, 0.0}, false, 0, 0, 64, 48);
  ASSERT_TRUE(corner.has_value());
  EXPECT_LT(corner->s, 0.0);
  EXPECT_GT(corner->t, 1.0);
}

TEST(LensMap, DistortThenUndistortReadsTheSamePlace) {
  const LensCoefficients lens{-0.12, 0.02, 0.003, -0.002};
  const int width = 40, height = 30;
  for (int y = 0; y < height; y += 7) {
    for (int x = 0; x < width; x += 7) {
      // Where the undistort map reads, the distort map must read the original pixel centre.
      const auto undistorted = LensMapValue(lens, true, x, y, width, height);
      ASSERT_TRUE(undistorted.has_value());
      // Lens coordinates are measured from the centre in half diagonals, which is 25 pixels for
      // this 40 by 30 frame.
      const double unit = 0.5 * std::hypot(width, height);
      // Undoes the map's encoding: s and t become pixel positions, with t flipped because rows
      // count downwards, then offsets from the centre in lens units. A map value of (0.5, 0.5)
      // gives (0, 0).
      const LensPoint source{(undistorted->s * width - 0.5 * width) / unit,
                             ((1.0 - undistorted->t) * height - 0.5 * height) / unit};
      const LensPoint back = ApplyLens(lens, source);
      EXPECT_NEAR(back.x * unit + 0.5 * width, x + 0.5, 1e-9);
      EXPECT_NEAR(back.y * unit + 0.5 * height, y + 0.5, 1e-9);
    }
  }
}

}  // namespace
}  // namespace pelliwog
