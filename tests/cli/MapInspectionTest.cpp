// What inspect finds in a map: convention, orientation, precision of the stored type, ranges,
// non-finite values, samples outside the input and alpha coverage; and the conversions that fix
// what it finds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "maps/LensModel.h"
#include "maps/MapConversion.h"
#include "maps/MapInspection.h"

namespace pelliwog {
namespace {

// A map whose pixel (x, y) holds value(x, y), rows top first.
StMap MapOf(int width, int height,
            const std::function<std::pair<double, double>(int, int)>& value) {
  StMap map(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto [s, t] = value(x, y);
      map.s[map.index(x, y)] = static_cast<float>(s);
      map.t[map.index(x, y)] = static_cast<float>(t);
    }
  }
  return map;
}

StMap Centres(int width, int height) {
  return MapOf(width, height, [&](int x, int y) {
    return std::pair{(x + 0.5) / width, 1.0 - (y + 0.5) / height};
  });
}

StMap Corners(int width, int height) {
  return MapOf(width, height, [&](int x, int y) {
    return std::pair{double(x) / (width - 1), 1.0 - double(y) / (height - 1)};
  });
}

bool Mentions(const MapReport& report, const std::string& text) {
  for (const std::string& warning : report.warnings) {
    if (warning.find(text) != std::string::npos) return true;
  }
  return false;
}

struct ConventionCase {
  const char* name;
  StMap map;
  Convention convention;
  Orientation orientation;
  const char* warning;  // a fix the report must suggest, or "" for none at all
};

void PrintTo(const ConventionCase& c, std::ostream* os) { *os << c.name; }

class InspectConvention : public testing::TestWithParam<ConventionCase> {};

TEST_P(InspectConvention, FindsConventionAndOrientation) {
  const ConventionCase& c = GetParam();
  const MapReport report = InspectMap(c.map, StoredType::kFloat, {c.map.width, c.map.height});
  EXPECT_EQ(report.convention, c.convention);
  EXPECT_EQ(report.orientation, c.orientation);
  if (*c.warning == '\0') {
    EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
  } else {
    EXPECT_TRUE(Mentions(report, c.warning)) << c.warning;
  }
}

StMap FlippedCentres() {
  StMap map = Centres(64, 36);
  FlipT(map);
  return map;
}

// s = x / W: neither identity; near the left edge it matches the corners one.
StMap HalfPixelShift() {
  return MapOf(64, 36, [](int x, int y) { return std::pair{x / 64.0, 1.0 - (y + 0.5) / 36}; });
}

// Identity outside a disc pushed a few pixels sideways.
StMap LocalWarp() {
  return MapOf(64, 36, [](int x, int y) {
    const double r = std::hypot(x - 32.0, y - 18.0);
    return std::pair{(x + 0.5 + (r < 10 ? 3.0 : 0.0)) / 64, 1.0 - (y + 0.5) / 36};
  });
}

INSTANTIATE_TEST_SUITE_P(
    Maps, InspectConvention,
    testing::Values(
        ConventionCase{"Centres", Centres(64, 36), Convention::kCentres, Orientation::kUp, ""},
        ConventionCase{"Corners", Corners(64, 36), Convention::kCorners, Orientation::kUp,
                       "convert --from-corners"},
        ConventionCase{"Flipped", FlippedCentres(), Convention::kCentres, Orientation::kDown,
                       "convert --flip-t"},
        ConventionCase{"TwoByTwoCorners", Corners(2, 2), Convention::kCorners, Orientation::kUp,
                       "convert --from-corners"},
        ConventionCase{"HalfPixelShift", HalfPixelShift(), Convention::kUnknown, Orientation::kUp,
                       ""},
        ConventionCase{"LocalWarp", LocalWarp(), Convention::kCentres, Orientation::kUp, ""},
        // A lens map is nowhere an identity away from its centre, where the two agree.
        ConventionCase{"Lens", LensMap({0.12, 0.03, 0.0, 0.0}, false, 64, 36), Convention::kUnknown,
                       Orientation::kUp, ""},
        ConventionCase{"OnePixel", Centres(1, 1), Convention::kUnknown, Orientation::kUnknown, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct StepCase {
  const char* name;
  StoredType type;
  int width;
  double step_px;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class InspectPrecision : public testing::TestWithParam<StepCase> {};

TEST_P(InspectPrecision, GivesTheStepInPixelsAndWarnsAboveAnEighth) {
  const StepCase& c = GetParam();
  // Values up to just below 1, where a float type's steps are coarsest within [0, 1].
  const StMap map = MapOf(4, 2, [](int x, int y) { return std::pair{x / 4.0, 0.25 + y / 4.0}; });
  const MapReport report = InspectMap(map, c.type, {c.width, c.width * 9 / 16});
  EXPECT_DOUBLE_EQ(report.step_px, c.step_px);
  EXPECT_EQ(Mentions(report, "make the map as 32-bit float"), c.step_px > 0.125);
}

INSTANTIATE_TEST_SUITE_P(
    Types, InspectPrecision,
    testing::Values(StepCase{"Uint8At4K", StoredType::kUint8, 3840, 3840 / 255.0},
                    StepCase{"Uint16At4K", StoredType::kUint16, 3840, 3840 / 32768.0},
                    StepCase{"Uint16At8K", StoredType::kUint16, 7680, 7680 / 32768.0},
                    StepCase{"HalfAt4K", StoredType::kHalf, 3840, 3840 / 2048.0},
                    StepCase{"HalfAt128", StoredType::kHalf, 128, 128 / 2048.0},
                    StepCase{"FloatAt4K", StoredType::kFloat, 3840, 3840 / 16777216.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InspectMap, CountsRangesNonFiniteOutsideAndAlpha) {
  StMap map = Centres(4, 2);
  map.s[0] = std::nanf("");
  map.t[1] = INFINITY;
  map.s[2] = -0.25f;
  map.s[3] = 1.5f;
  map.alpha[4] = 0.0f;
  const MapReport report = InspectMap(map, StoredType::kFloat, {4, 2});
  EXPECT_EQ(report.nan_count, 1u);
  EXPECT_EQ(report.inf_count, 1u);
  EXPECT_TRUE(report.s_range.any);
  EXPECT_EQ(report.s_range.min, -0.25f);
  EXPECT_EQ(report.s_range.max, 1.5f);
  EXPECT_EQ(report.t_range.max, 0.75f);
  // Pixels 1 (infinite t), 2 and 3 sample outside; the NaN pixel counts as neither.
  EXPECT_DOUBLE_EQ(report.outside_fraction, 3.0 / 8.0);
  EXPECT_DOUBLE_EQ(report.alpha_coverage, 7.0 / 8.0);
  EXPECT_TRUE(Mentions(report, "1 NaN values"));
  EXPECT_TRUE(Mentions(report, "1 infinite values"));

  StMap nothing(2, 2);
  nothing.s.assign(4, std::nanf(""));
  const MapReport empty = InspectMap(nothing, StoredType::kFloat, {2, 2});
  EXPECT_FALSE(empty.s_range.any);
  EXPECT_EQ(empty.nan_count, 4u);
}

TEST(ConvertMap, CornersAndPixelsReachTheEffectsConvention) {
  const int width = 9, height = 5;
  StMap corners = Corners(width, height);
  CentresFromCorners(corners, {width, height});
  const StMap centres = Centres(width, height);
  for (std::size_t i = 0; i < centres.pixel_count(); ++i) {
    EXPECT_FLOAT_EQ(corners.s[i], centres.s[i]) << i;
    EXPECT_FLOAT_EQ(corners.t[i], centres.t[i]) << i;
  }

  // Pixel coordinates with integer centres, top-left origin: the identity is X = x, Y = y.
  PixelMap pixels{width, height, {}, {}, std::vector<float>(width * height, 0.5f)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.x.push_back(static_cast<float>(x));
      pixels.y.push_back(static_cast<float>(y));
    }
  }
  const StMap st = StFromPixels(pixels, {width, height});
  for (std::size_t i = 0; i < centres.pixel_count(); ++i) {
    EXPECT_FLOAT_EQ(st.s[i], centres.s[i]) << i;
    EXPECT_FLOAT_EQ(st.t[i], centres.t[i]) << i;
  }
  EXPECT_EQ(st.alpha, pixels.alpha);
  // Back again, to within what s and t keep as floats.
  const PixelMap back = PixelsFromSt(st, {width, height});
  for (std::size_t i = 0; i < centres.pixel_count(); ++i) {
    EXPECT_NEAR(back.x[i], pixels.x[i], 1e-5) << i;
    EXPECT_NEAR(back.y[i], pixels.y[i], 1e-5) << i;
  }
}

}  // namespace
}  // namespace pelliwog
