// Inverse maps: lens maps against their analytic inverse, identities, flips, folds, holes and
// maps that are all holes or too small to hold a cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "common/Errors.h"
#include "maps/LensModel.h"
#include "maps/MapInversion.h"

namespace pelliwog {
namespace {

// The identity in the effect's convention: each pixel holds its own centre.
StMap Identity(int width, int height) {
  StMap map(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      map.s[map.index(x, y)] = static_cast<float>((x + 0.5) / width);
      map.t[map.index(x, y)] = static_cast<float>(1.0 - (y + 0.5) / height);
    }
  }
  return map;
}

// Largest distance, in pixels, between the covered values of `actual` and `expected`.
double LargestDifferencePx(const StMap& actual, const StMap& expected) {
  double largest = 0.0;
  for (std::size_t i = 0; i < actual.pixel_count(); ++i) {
    if (actual.alpha[i] == 0.0f) continue;
    largest = std::max({largest, std::abs(actual.s[i] - expected.s[i]) * double(actual.width),
                        std::abs(actual.t[i] - expected.t[i]) * double(actual.height)});
  }
  return largest;
}

TEST(InvertMap, IdentityInvertsToItselfOverEveryPixel) {
  for (const auto& [width, height] : {std::pair{1, 1}, {2, 2}, {7, 5}, {64, 1}, {33, 20}}) {
    const StMap identity = Identity(width, height);
    const Inversion inverse = InvertMap(identity, {width, height});
    if (width < 2 || height < 2) {
      // No cell between four pixel centres: nothing is covered.
      EXPECT_EQ(inverse.covered, 0u) << width << "x" << height;
      continue;
    }
    EXPECT_EQ(inverse.covered, identity.pixel_count()) << width << "x" << height;
    EXPECT_EQ(inverse.folded, 0u);
    EXPECT_LT(LargestDifferencePx(inverse.map, identity), 1e-4) << width << "x" << height;
  }
}

struct LensCase {
  const char* name;
  LensCoefficients lens;
  bool covers_everything;  // a barrel map's image spills over the whole frame
};

void PrintTo(const LensCase& c, std::ostream* os) { *os << c.name; }

class InvertLensMap : public testing::TestWithParam<LensCase> {};

TEST_P(InvertLensMap, MatchesTheAnalyticInverseAndRoundTrips) {
  const int width = 320, height = 180;
  const LensCoefficients& lens = GetParam().lens;
  for (const bool undistort : {false, true}) {
    const StMap forward = LensMap(lens, undistort, width, height);
    const StMap analytic = LensMap(lens, !undistort, width, height);
    const Inversion inverse = InvertMap(forward, {width, height});
    EXPECT_EQ(inverse.folded, 0u);
    if (GetParam().covers_everything != undistort) {
      EXPECT_EQ(inverse.covered, forward.pixel_count()) << "undistort " << undistort;
    } else {
      // The map's image lies inside the frame: the corners of the inverse stay empty.
      EXPECT_GT(inverse.covered, forward.pixel_count() * 8 / 10) << "undistort " << undistort;
      EXPECT_EQ(inverse.map.alpha[0], 0.0f);
    }
    EXPECT_LT(LargestDifferencePx(inverse.map, analytic), 0.01) << "undistort " << undistort;
    const RoundTrip trip = MeasureRoundTrip(forward, inverse.map);
    EXPECT_EQ(trip.pixels, inverse.covered);
    EXPECT_LT(trip.max_px, 0.01);
    EXPECT_LT(trip.median_px, 0.001);
  }
}

INSTANTIATE_TEST_SUITE_P(Lenses, InvertLensMap,
                         testing::Values(LensCase{"Barrel", {0.12, 0.03, 0.0, 0.0}, true},
                                         LensCase{"Pincushion", {-0.1, -0.02, 0.0, 0.0}, false},
                                         LensCase{"Tangential", {0.05, 0.0, 0.004, -0.006}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InvertMap, FlippedMapInvertsToItsFlippedInverse) {
  // t counted from the top turns every triangle over; the inverse follows the majority.
  StMap flipped = Identity(16, 9);
  for (float& t : flipped.t) t = 1.0f - t;
  const Inversion inverse = InvertMap(flipped, {16, 9});
  EXPECT_EQ(inverse.covered, flipped.pixel_count());
  EXPECT_LT(LargestDifferencePx(inverse.map, flipped), 1e-4);
}

TEST(InvertMap, LeavesFoldedPixelsEmpty) {
  // s runs right, then back left over the middle columns, then right again: those are covered
  // three times and have no single inverse.
  const int width = 40, height = 8;
  StMap folded = Identity(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double position = x < 20 ? x : x < 30 ? 38 - x : x - 20;  // 0..19, 18..9, 10..19
      folded.s[folded.index(x, y)] = static_cast<float>((position + 0.5) / width);
    }
  }
  const Inversion inverse = InvertMap(folded, {width, height});
  EXPECT_GT(inverse.folded, 0u);
  for (int y = 0; y < height; ++y) {
    for (int i = 10; i < 18; ++i) {
      EXPECT_EQ(inverse.map.alpha[inverse.map.index(i, y)], 0.0f) << i << ", " << y;
    }
    EXPECT_EQ(inverse.map.alpha[inverse.map.index(5, y)], 1.0f);
  }
}

TEST(InvertMap, SkipsCellsTouchingNaNOrTransparentPixels) {
  StMap map = Identity(12, 10);
  map.s[map.index(3, 3)] = std::nanf("");
  map.alpha[map.index(8, 6)] = 0.0f;
  const Inversion inverse = InvertMap(map, {12, 10});
  // Each bad pixel takes out the cells around it, and with them its own centre and those of its
  // neighbours whose only cells touch it.
  EXPECT_EQ(inverse.map.alpha[inverse.map.index(3, 3)], 0.0f);
  EXPECT_EQ(inverse.map.alpha[inverse.map.index(8, 6)], 0.0f);
  EXPECT_EQ(inverse.map.alpha[inverse.map.index(0, 0)], 1.0f);
  for (std::size_t i = 0; i < inverse.map.pixel_count(); ++i) {
    ASSERT_TRUE(std::isfinite(inverse.map.s[i]) && std::isfinite(inverse.map.t[i])) << i;
  }
}

TEST(InvertMap, RefusesNoiseInsteadOfRunningForHours) {
  StMap noise(64, 64);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> anywhere(0.0f, 1.0f);
  for (std::size_t i = 0; i < noise.pixel_count(); ++i) {
    noise.s[i] = anywhere(random);
    noise.t[i] = anywhere(random);
  }
  EXPECT_THROW(InvertMap(noise, {64, 64}), RunError);
}

TEST(FillHoles, FillsFromTheNearestValuesAndKeepsAlphaZero) {
  StMap map(5, 1);
  // Values at columns 0 and 4 only.
  map.alpha = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  map.s = {0.1f, 0.0f, 0.0f, 0.0f, 0.9f};
  map.t = {0.2f, 0.0f, 0.0f, 0.0f, 0.4f};
  FillHoles(map);
  EXPECT_EQ(map.s, (std::vector<float>{0.1f, 0.1f, 0.5f, 0.9f, 0.9f}));
  EXPECT_EQ(map.t, (std::vector<float>{0.2f, 0.2f, 0.3f, 0.4f, 0.4f}));
  EXPECT_EQ(map.alpha, (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f, 1.0f}));

  StMap empty(3, 2);
  empty.alpha.assign(6, 0.0f);
  FillHoles(empty);
  EXPECT_EQ(empty.s, std::vector<float>(6, 0.0f));
}

}  // namespace
}  // namespace pelliwog
