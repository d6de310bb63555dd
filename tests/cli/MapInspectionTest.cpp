// What inspect finds in a map: convention, orientation, precision of the stored type, ranges,
// non-finite values and outliers, samples outside the input, clipped values, folds and alpha
// coverage; and the conversions that fix what it finds.
#include <gtest/gtest.h>

#include <algorithm>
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

// The identity of UV maps from 3D renders, x / W, which the effect reads with no offset.
StMap Uv(int width, int height) {
  return MapOf(width, height, [&](int x, int y) {
    return std::pair{double(x) / width, 1.0 - (y + 1.0) / height};
  });
}

bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

bool Mentions(const MapReport& report, const std::string& text) {
  return Mentions(report.warnings, text);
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
        ConventionCase{"Uv", Uv(64, 36), Convention::kUv, Orientation::kUp,
                       "pelliwog distort --offset none"},
        ConventionCase{"Flipped", FlippedCentres(), Convention::kCentres, Orientation::kDown,
                       "convert --flip-t"},
        ConventionCase{"TwoByTwoCorners", Corners(2, 2), Convention::kCorners, Orientation::kUp,
                       "convert --from-corners"},
        ConventionCase{"HalfPixelShift", HalfPixelShift(), Convention::kUnknown, Orientation::kUp,
                       ""},
        // The disc's trailing edge jumps back: the input repeats there, and the map folds.
        ConventionCase{"LocalWarp", LocalWarp(), Convention::kCentres, Orientation::kUp,
                       "the map folds over itself"},
        // A lens map is nowhere an identity away from its centre, where the two agree.
        ConventionCase{"Lens", LensMap({0.12, 0.03, 0.0, 0.0}, false, 64, 36), Convention::kUnknown,
                       Orientation::kUp, ""},
        ConventionCase{"OnePixel", Centres(1, 1), Convention::kUnknown, Orientation::kUnknown, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InspectMap, SaysHowToLearnTheConventionOfALensMapOnly) {
  const char* hint = "inspect an identity map exported by the same tool with the same settings";
  const StMap lens = LensMap({0.12, 0.03, 0.0, 0.0}, false, 64, 36);
  EXPECT_TRUE(Mentions(InspectMap(lens, StoredType::kFloat, {64, 36}).notes, hint));
  EXPECT_TRUE(InspectMap(Centres(64, 36), StoredType::kFloat, {64, 36}).notes.empty());
  // Too small, or too coarse, to tell the identities apart: nothing to learn from another map
  // either.
  const MapReport one = InspectMap(Centres(1, 1), StoredType::kFloat, {1, 1});
  const MapReport coarse = InspectMap(Centres(960, 540), StoredType::kUint8, {960, 540});
  for (const MapReport* report : {&one, &coarse}) {
    EXPECT_EQ(report->convention, Convention::kUnknown);
    EXPECT_FALSE(report->convention_judged);
    EXPECT_TRUE(report->notes.empty());
  }
}

// Rounds each value to the nearest of `codes` + 1 evenly spaced values in 0-1, clipping as an
// integer export does.
StMap Exported(StMap map, double codes) {
  for (std::vector<float>* plane : {&map.s, &map.t}) {
    for (float& value : *plane) {
      value = static_cast<float>(std::round(std::clamp(double(value), 0.0, 1.0) * codes) / codes);
    }
  }
  return map;
}

struct PinnedCase {
  const char* name;
  StMap map;
  StoredType type;
  double least;  // the share of pixels pinned lies within [least, most]
  double most;
};

void PrintTo(const PinnedCase& c, std::ostream* os) { *os << c.name; }

class InspectPinned : public testing::TestWithParam<PinnedCase> {};

TEST_P(InspectPinned, FlagsValuesAnExportClipped) {
  const PinnedCase& c = GetParam();
  const MapReport report = InspectMap(c.map, c.type, {c.map.width, c.map.height});
  EXPECT_GE(report.pinned_fraction, c.least);
  EXPECT_LE(report.pinned_fraction, c.most);
  EXPECT_EQ(Mentions(report, "the export clipped the map there"), c.least > 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, InspectPinned,
    testing::Values(
        // A barrel lens map reaching past the frame, clipped to 0-1 by a 16-bit export.
        PinnedCase{"ClippedLens16", Exported(LensMap({0.3, 0.0, 0.0, 0.0}, false, 192, 108), 65535),
                   StoredType::kUint16, 0.05, 0.5},
        PinnedCase{"ClippedLens8", Exported(LensMap({0.3, 0.0, 0.0, 0.0}, false, 192, 108), 255),
                   StoredType::kUint8, 0.05, 0.5},
        // 8-bit identities round their outermost columns to 0 and 1 without any clipping.
        PinnedCase{"Identity8", Exported(Centres(1920, 4), 255), StoredType::kUint8, 0.0, 0.0},
        PinnedCase{"Identity16", Exported(Centres(192, 108), 65535), StoredType::kUint16, 0.0, 0.0},
        // Float files clip nothing: values at 0 and 1 are the map's own.
        PinnedCase{"ClippedFloat", Exported(LensMap({0.3, 0.0, 0.0, 0.0}, false, 192, 108), 1e9),
                   StoredType::kFloat, 0.0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InspectMap, FlagsTheShareOfTheMapThatFolds) {
  // Strong pincushion folds the outer ring of the frame back over itself.
  const MapReport folded =
      InspectMap(LensMap({-0.6, 0.0, 0.0, 0.0}, false, 96, 54), StoredType::kFloat, {96, 54});
  EXPECT_GT(folded.fold_fraction, 0.01);
  EXPECT_LT(folded.fold_fraction, 0.5);
  EXPECT_TRUE(Mentions(folded, "the map folds over itself on"));

  // Upside down is no fold, nor is a lens map that stays one to one, nor an 8-bit staircase.
  const MapReport flipped = InspectMap(FlippedCentres(), StoredType::kFloat, {64, 36});
  const MapReport lens =
      InspectMap(LensMap({0.12, 0.03, 0.0, 0.0}, false, 96, 54), StoredType::kFloat, {96, 54});
  const MapReport stepped =
      InspectMap(Exported(LensMap({0.12, 0.03, 0.0, 0.0}, false, 960, 540), 255),
                 StoredType::kUint8, {960, 540});
  for (const MapReport* report : {&flipped, &lens, &stepped}) {
    EXPECT_EQ(report->fold_fraction, 0.0);
    EXPECT_FALSE(Mentions(*report, "folds"));
  }
}

TEST(InspectMap, TakesTheStepFromTheBulkAndCountsOutliersApart) {
  StMap map = Centres(64, 36);
  map.s[100] = 1e30f;
  map.t[200] = -3e9f;
  const MapReport report = InspectMap(map, StoredType::kFloat, {3840, 2160});
  EXPECT_EQ(report.outlier_count, 2u);
  EXPECT_DOUBLE_EQ(report.step_px, 3840 / 16777216.0);
  EXPECT_EQ(report.s_range.max, 1e30f);  // the range still shows every finite value
  EXPECT_TRUE(Mentions(report, "2 values of s or t lie far outside the rest (the farthest 1e+30)"));
  EXPECT_FALSE(Mentions(report, "coordinates only to"));
  EXPECT_EQ(report.fold_fraction, 0.0);

  // Overscan well past the frame is bulk, not outliers.
  const StMap overscan = MapOf(64, 36, [](int x, int y) {
    return std::pair{-1.0 + 3.0 * (x + 0.5) / 64, 2.0 - 3.0 * (y + 0.5) / 36};
  });
  EXPECT_EQ(InspectMap(overscan, StoredType::kFloat, {64, 36}).outlier_count, 0u);
}

TEST(InspectMap, StepWarningAdvisesFloatOnlyForOtherTypes) {
  EXPECT_FALSE(StepWarning(0.125, StoredType::kUint8).has_value());
  EXPECT_NE(StepWarning(7.5, StoredType::kUint8)->find("make the map as 32-bit float"),
            std::string::npos);
  EXPECT_EQ(StepWarning(0.5, StoredType::kFloat)->find("make the map as 32-bit float"),
            std::string::npos);
}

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
