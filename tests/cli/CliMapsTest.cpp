// The map commands end to end: inspect's report, convert's conventions and invert's inverse,
// on files written here without the tool.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "ToolRunner.h"
#include "maps/LensModel.h"
#include "maps/StMap.h"

namespace pelliwog_test {
namespace {

using OIIO::TypeDesc;
using pelliwog::StMap;
using MapsTest = CliTest;

// Writes s, t, 0 and alpha as RGBA of `type`; OpenImageIO rounds to 8 bits or half floats.
void WriteMapFile(const StMap& map, const std::string& path, TypeDesc type) {
  std::vector<float> samples;
  for (std::size_t i = 0; i < map.pixel_count(); ++i) {
    samples.insert(samples.end(), {map.s[i], map.t[i], 0.0f, map.alpha[i]});
  }
  auto out = OIIO::ImageOutput::create(path);
  OIIO::ImageSpec spec(map.width, map.height, 4, type);
  // Declares the colour channels as not multiplied by alpha, so a writer has no reason to rescale
  // s and t, which are coordinates and not colours.
  spec.attribute("oiio:UnassociatedAlpha", 1);
  // A failed ASSERT returns from this helper alone; the calling test runs on and then fails on the
  // missing or incomplete file.
  ASSERT_TRUE(out->open(path, spec));
  ASSERT_TRUE(out->write_image(TypeDesc::FLOAT, samples.data()));
  ASSERT_TRUE(out->close());
}

// A one-channel float file.
void WritePlane(const std::vector<float>& plane, int width, int height, const std::string& path) {
  // The plane is row by row from the top and must hold width * height values, because write_image
  // gets a bare pointer and cannot check its length.
  auto out = OIIO::ImageOutput::create(path);
  ASSERT_TRUE(out->open(path, OIIO::ImageSpec(width, height, 1, TypeDesc::FLOAT)));
  ASSERT_TRUE(out->write_image(TypeDesc::FLOAT, plane.data()));
  ASSERT_TRUE(out->close());
}

// The identity as centres (x + 0.5) / W or corners x / (W - 1), t up from the bottom.
StMap Identity(int width, int height, bool corners) {
  // At width 4 the centres are 0.125, 0.375, 0.625, 0.875 and the corners 0, 1/3, 2/3, 1. Corners
  // need both sides above 1, or the division is by zero; centres work down to 1x1, where s and t
  // are 0.5. Row 0 is the top of the picture, so it gets the largest t.
  StMap map(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      map.s[map.index(x, y)] =
          static_cast<float>(corners ? double(x) / (width - 1) : (x + 0.5) / width);
      map.t[map.index(x, y)] =
          static_cast<float>(corners ? 1.0 - double(y) / (height - 1) : 1.0 - (y + 0.5) / height);
    }
  }
  return map;
}

// The channel `c` of every pixel of a file.
std::vector<double> Channel(const FileSamples& file, int c) {
  // Samples are interleaved, so starting at c and stepping by the channel count visits one channel
  // in row order. c must be below the channel count, or the values come from a neighbouring pixel.
  std::vector<double> values;
  for (std::size_t i = c; i < file.samples.size(); i += file.channels) {
    values.push_back(file.samples[i]);
  }
  return values;
}

// One map file and what the JSON report must say of it. The test derives the map from the two
// flags, corners and flipped, so a case holds no pixels.
struct InspectCase {
  const char* name;
  const char* file;
  TypeDesc type;
  bool corners;
  bool flipped;
  std::vector<std::string> size;  // --size, if any
  std::vector<std::string> expected;
};

// GoogleTest finds this by argument type and prints the case's name in messages in place of a dump
// of the struct's bytes.
void PrintTo(const InspectCase& c, std::ostream* os) { *os << c.name; }

class InspectFile : public CliTest, public testing::WithParamInterface<InspectCase> {};

TEST_P(InspectFile, ReportsAsJson) {
  const InspectCase& c = GetParam();
  StMap map = Identity(96, 54, c.corners);
  // Mirroring the values makes t grow downwards while the pixels stay where they are, which is
  // what the report should call orientation "down".
  if (c.flipped) {
    for (float& t : map.t) t = 1.0f - t;
  }
  WriteMapFile(map, Path(c.file), c.type);
  std::vector<std::string> args = {"inspect", Path(c.file), "--json"};
  args.insert(args.end(), c.size.begin(), c.size.end());
  const ToolResult run = RunTool(args);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The prefix fixes the order and spacing of the first keys as well as their values; the expected
  // strings below may occur anywhere in the report.
  EXPECT_EQ(run.out.rfind("{\"width\": 96, \"height\": 54, \"channels\": 4, ", 0), 0u) << run.out;
  for (const std::string& expected : c.expected) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
  }
  EXPECT_EQ(run.out.back(), '\n');
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Maps, InspectFile,
    testing::Values(InspectCase{"FloatCentres",
                                "centres.exr",
                                TypeDesc::FLOAT,
                                false,
                                false,
                                {},
                                {"\"type\": \"float\"", "\"convention\": \"centres\"",
                                 "\"orientation\": \"up\"", "\"nan_count\": 0",
                                 "\"outside_fraction\": 0", "\"alpha_coverage\": 1",
                                 "\"warnings\": []}"}},
                    InspectCase{"Corners",
                                "corners.tif",
                                TypeDesc::FLOAT,
                                true,
                                false,
                                {},
                                {"\"convention\": \"corners\"", "\"s_range\": [0, 1]",
                                 "fix with pelliwog convert --from-corners"}},
                    InspectCase{"Flipped",
                                "flipped.exr",
                                TypeDesc::FLOAT,
                                false,
                                true,
                                {},
                                {"\"convention\": \"centres\"", "\"orientation\": \"down\"",
                                 "fix with pelliwog convert --flip-t"}},
                    InspectCase{"HalfAt4K",
                                "half.exr",
                                TypeDesc::HALF,
                                false,
                                false,
                                {"--size", "3840x2160"},
                                {"\"type\": \"half\"", "\"step_px\": 1.875",
                                 "coordinates only to 1.88 px at this size"}},
                    InspectCase{"EightBits",
                                "eight.png",
                                TypeDesc::UINT8,
                                false,
                                false,
                                {},
                                {"\"type\": \"uint8\"", "\"step_px\": 0.376470588",
                                 "coordinates only to 0.376 px"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Gives each pixel the coordinates of its lower left corner, half a pixel left of and below its
// centre. At 96x54, s runs from 0 to 95/96 and t from 53/54 in the top row down to 0 in the bottom
// row, so neither reaches 1.
StMap UvIdentity(int width, int height) {
  StMap map(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      map.s[map.index(x, y)] = static_cast<float>(double(x) / width);
      map.t[map.index(x, y)] = static_cast<float>(1.0 - (y + 1.0) / height);
    }
  }
  return map;
}

// Takes the map by value, so the caller's copy keeps its pixels. In a 96x54 map the changed index
// is 2592, the first pixel of row 27.
StMap WithOutlier(StMap map) {
  map.s[map.pixel_count() / 2] = 1e30f;
  return map;
}

// Unlike InspectCase this carries the finished map, since these maps come from different builders
// and two flags could not describe them.
struct FindingCase {
  const char* name;
  const char* file;
  StMap map;
  TypeDesc type;
  std::vector<std::string> json;  // found in the JSON report
  std::string text;               // found in the readable report
};

void PrintTo(const FindingCase& c, std::ostream* os) { *os << c.name; }

class InspectFinding : public CliTest, public testing::WithParamInterface<FindingCase> {};

TEST_P(InspectFinding, ReportsItInJsonAndText) {
  const FindingCase& c = GetParam();
  WriteMapFile(c.map, Path(c.file), c.type);
  // Both reports are made from the same file, so a finding that reaches one format but not the
  // other fails here.
  const ToolResult json = RunTool({"inspect", Path(c.file), "--json"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  for (const std::string& expected : c.json) {
    EXPECT_NE(json.out.find(expected), std::string::npos) << expected << "\n" << json.out;
  }
  const ToolResult text = RunTool({"inspect", Path(c.file)});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find(c.text), std::string::npos) << c.text << "\n" << text.out;
}

// Whole numbers print without a decimal point, as in "s_range": [0, 1], so a fraction expected to
// begin with "0." must lie strictly between 0 and 1. In the Outlier case the step is still 96 /
// 2^24 = 5.7220459e-06 px, the float spacing just below 1: the 1e30 shows in the range but must
// not set the step.
INSTANTIATE_TEST_SUITE_P(
    Maps, InspectFinding,
    testing::Values(
        FindingCase{"UvIdentity",
                    "uv.exr",
                    UvIdentity(96, 54),
                    TypeDesc::FLOAT,
                    {"\"convention\": \"uv\"", "render it with pelliwog distort --offset none"},
                    "  convention        uv: x / W, as the effect reads maps with --offset none\n"},
        // OpenImageIO clips the lens map's values beyond 0-1, as an exporter does.
        FindingCase{"ClippedSixteenBits",
                    "clipped.tif",
                    pelliwog::LensMap({0.3, 0.0, 0.0, 0.0}, false, 96, 54),
                    TypeDesc::UINT16,
                    {"\"type\": \"uint16\"", "\"pinned_fraction\": 0.", "the export clipped"},
                    "of pixels hold s or t pinned at the stored type's limit, 0 or 1"},
        FindingCase{"Folded",
                    "folded.exr",
                    pelliwog::LensMap({-0.6, 0.0, 0.0, 0.0}, false, 96, 54),
                    TypeDesc::FLOAT,
                    {"\"fold_fraction\": 0.", "the map folds over itself on"},
                    "warning: the map folds over itself on"},
        FindingCase{"Outlier",
                    "outlier.exr",
                    WithOutlier(Identity(96, 54, false)),
                    TypeDesc::FLOAT,
                    {"\"outlier_count\": 1,", "\"step_px\": 5.7220459e-06", ", 1.00000002e+30]"},
                    "  outliers          1 values of s or t far outside the rest"},
        FindingCase{"LensConvention",
                    "lens.exr",
                    pelliwog::LensMap({0.12, 0.03, 0.0, 0.0}, false, 96, 54),
                    TypeDesc::FLOAT,
                    {"\"convention\": \"unknown\"",
                     "\"notes\": [\"the convention cannot be read from this map"},
                    "note: the convention cannot be read from this map"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapsTest, InspectReadsAsTextWithNaNAndOneByOneMaps) {
  StMap map = Identity(4, 3, false);
  // Index 5 in a map 4 wide is column 1 of row 1. The report counts NaN and infinite values apart,
  // hence "1, 0" below.
  map.s[5] = std::nanf("");
  WriteMapFile(map, Path("nan.exr"), TypeDesc::FLOAT);
  const ToolResult nan = RunTool({"inspect", Path("nan.exr")});
  ASSERT_EQ(nan.exit_code, 0) << nan.err;
  EXPECT_EQ(nan.out.rfind(Path("nan.exr") + ": 4x3, 4 channels (R,G,B,A), float\n", 0), 0u)
      << nan.out;
  EXPECT_NE(nan.out.find("  NaN, infinite     1, 0\n"), std::string::npos) << nan.out;
  EXPECT_NE(nan.out.find("warning: 1 NaN values in s or t"), std::string::npos) << nan.out;

  // A single pixel at 0.5, 0.5 has no neighbour to show a spacing or a direction, so convention
  // and orientation must both be "unknown" and the run must still succeed.
  WriteMapFile(Identity(1, 1, false), Path("one.exr"), TypeDesc::FLOAT);
  const ToolResult one = RunTool({"inspect", Path("one.exr"), "--json"});
  ASSERT_EQ(one.exit_code, 0) << one.err;
  EXPECT_NE(one.out.find("\"s_range\": [0.5, 0.5], \"t_range\": [0.5, 0.5]"), std::string::npos)
      << one.out;
  EXPECT_NE(one.out.find("\"convention\": \"unknown\", \"orientation\": \"unknown\""),
            std::string::npos)
      << one.out;
}

// At width 40 the corner values 0 and 1 have to become the centres 0.5 / 40 = 0.0125 and 39.5 / 40
// = 0.9875. The effect's blank map serves as the reference, so the test needs no formula of its
// own.
TEST_F(MapsTest, ConvertFromCornersGivesTheEffectsBlankMap) {
  WriteMapFile(Identity(40, 30, true), Path("corners.exr"), TypeDesc::FLOAT);
  ASSERT_EQ(RunTool({"blank", "--size", "40x30", "-o", Path("blank.exr")}).exit_code, 0);
  const ToolResult run =
      RunTool({"convert", Path("corners.exr"), "--from-corners", "-o", Path("fixed.exr")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "wrote " + Path("fixed.exr") + " (40x30, float)\n");
  const FileSamples fixed = ReadFile(Path("fixed.exr"));
  const FileSamples blank = ReadFile(Path("blank.exr"));
  // Has to stop the test on a mismatch, because the loop uses one index for both files.
  ASSERT_EQ(fixed.samples.size(), blank.samples.size());
  for (std::size_t i = 0; i < fixed.samples.size(); ++i) {
    // Double precision here, single precision in the effect's blank mode.
    EXPECT_NEAR(fixed.samples[i], blank.samples[i], 1e-7) << i;
  }
}

TEST_F(MapsTest, ConvertsPixelCoordinatesBothWays) {
  // An OpenCV-style pair of maps: a shift of 2 columns right and 1 row down, at 12x8.
  const int width = 12, height = 8;
  // Pixel coordinates count from 0 at the centre of the first pixel, with y downwards, so the half
  // pixel is added on the way to s and t: the first pixel's 2 and 1 become s = 2.5 / 12 and t = 1
  // - 1.5 / 8 = 0.8125. The shift also pushes the last column to s = 13.5 / 12 = 1.125 and the
  // bottom row to t = -0.0625, so values outside 0-1 must come through unclamped.
  std::vector<float> x_plane, y_plane;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      x_plane.push_back(x + 2.0f);
      y_plane.push_back(y + 1.0f);
    }
  }
  WritePlane(x_plane, width, height, Path("x.exr"));
  WritePlane(y_plane, width, height, Path("y.exr"));
  ASSERT_EQ(
      RunTool({"convert", "--from-pixels", Path("x.exr"), Path("y.exr"), "-o", Path("st.exr")})
          .exit_code,
      0);
  const FileSamples st = ReadFile(Path("st.exr"));
  ASSERT_EQ(st.channels, 4);
  const std::vector<double> s = Channel(st, 0), t = Channel(st, 1), alpha = Channel(st, 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      EXPECT_FLOAT_EQ(s[i], (x + 2.5) / width) << x << ", " << y;
      EXPECT_FLOAT_EQ(t[i], 1.0 - (y + 1.5) / height) << x << ", " << y;
      // The two planes carry no alpha, so the converter has to supply full coverage itself.
      EXPECT_EQ(alpha[i], 1.0);
    }
  }

  const ToolResult back =
      RunTool({"convert", Path("st.exr"), "--to-pixels", "-o", Path("pixels.exr")});
  ASSERT_EQ(back.exit_code, 0) << back.err;
  const FileSamples pixels = ReadFile(Path("pixels.exr"));
  const std::vector<double> x_back = Channel(pixels, 0), y_back = Channel(pixels, 1);
  for (std::size_t i = 0; i < x_plane.size(); ++i) {
    // The trip back passes through floats: near s = 1.125 their spacing is 2^-23, about 1.4e-6 px
    // at width 12, well within the tolerance.
    EXPECT_NEAR(x_back[i], x_plane[i], 1e-5) << i;
    EXPECT_NEAR(y_back[i], y_plane[i], 1e-5) << i;
  }
}

TEST_F(MapsTest, ConvertFlipsAndWarnsOfWhatItsTypeCannotHold) {
  StMap map = Identity(64, 36, false);
  for (float& t : map.t) t = 1.0f - t;
  map.s[0] = 1.5f;  // outside what a 16-bit file holds
  WriteMapFile(map, Path("top_down.exr"), TypeDesc::FLOAT);
  // The size here is the one the map is meant for, not that of the file, which stays 64x36. The
  // step is 8192 / 32768 = 0.25 px, as 16-bit values are counted in 32768 steps although the
  // file's codes run to 65535.
  const ToolResult run = RunTool({"convert", Path("top_down.exr"), "--flip-t", "--type", "uint16",
                                  "--size", "8192x4608", "-o", Path("up.tif")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // At 8K a 16-bit step is a quarter pixel; the s beyond 1 is clamped. The flip needs no note.
  EXPECT_NE(run.err.find("pelliwog: warning: " + Path("up.tif") +
                         ": the stored type keeps coordinates only to 0.25 px"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("1 values outside 0-1 were clamped"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("--flip-t"), std::string::npos) << run.err;
  const FileSamples up = ReadFile(Path("up.tif"));
  // Samples of a 16-bit file are compared as stored codes, so the clamped s of 1.5 reads 65535.
  // The t checked last is 0.98611, which rounds to step 32313 of 32768 and so to code 64625, give
  // or take one.
  EXPECT_EQ(up.type, TypeDesc::UINT16);
  EXPECT_EQ(up.samples[0], 65535.0);
  // Top row, second pixel: t = 1 - 0.5 / 36 after the flip.
  EXPECT_NEAR(up.samples[4 + 1], std::round((1.0 - 0.5 / 36) * 32768) * 65535 / 32768, 1.0);
}

TEST_F(MapsTest, InvertMatchesTheLensModelsOwnInverse) {
  for (const char* k1 : {"0.1", "-0.1"}) {
    SCOPED_TRACE(std::string("k1 ") + k1);
    // The second pass of the loop writes the same names again, which is why these commands get -y.
    ASSERT_EQ(RunTool({"lensmap", "--size", "160x90", "--k1", k1, "-o", Path("lens.exr"), "-y"})
                  .exit_code,
              0);
    ASSERT_EQ(RunTool({"lensmap", "--size", "160x90", "--k1", k1, "--undistort", "-o",
                       Path("undistort.exr"), "-y"})
                  .exit_code,
              0);
    const ToolResult run = RunTool({"invert", Path("lens.exr"), "-o", Path("inverse.exr"), "-y"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out.rfind("wrote " + Path("inverse.exr") + " (160x90, float): ", 0), 0u)
        << run.out;
    EXPECT_NE(run.out.find("round trip over them: largest "), std::string::npos) << run.out;

    const FileSamples inverse = ReadFile(Path("inverse.exr"));
    const FileSamples analytic = ReadFile(Path("undistort.exr"));
    std::size_t covered = 0;
    for (std::size_t i = 0; i < inverse.samples.size(); i += 4) {
      // Alpha 0 marks a pixel the inverse has no value for, so there is nothing to compare with
      // the lens model.
      if (inverse.samples[i + 3] == 0.0) continue;
      ++covered;
      // Multiplying by the frame's width and height turns the difference into pixels, so the
      // tolerance is a hundredth of a pixel on either axis.
      EXPECT_NEAR(inverse.samples[i] * 160, analytic.samples[i] * 160, 0.01) << i / 4;
      EXPECT_NEAR(inverse.samples[i + 1] * 90, analytic.samples[i + 1] * 90, 0.01) << i / 4;
    }
    // Guards the loop above, which would pass on an inverse with no covered pixel: more than 11520
    // of the 14400 pixels must have a value.
    EXPECT_GT(covered, 160u * 90 * 8 / 10);
  }
}

TEST_F(MapsTest, InvertFillsHolesKeepingAlphaZeroAndWarnsOfFolds) {
  // Pincushion: the map's image lies inside the frame, so the inverse's corners are holes.
  ASSERT_EQ(
      RunTool({"lensmap", "--size", "64x36", "--k1", "-0.2", "-o", Path("lens.exr")}).exit_code, 0);
  ASSERT_EQ(RunTool({"invert", Path("lens.exr"), "--fill", "-o", Path("filled.exr")}).exit_code, 0);
  // The first four samples are the top left pixel's s, t, 0 and alpha. Filling must leave alpha at
  // 0, so that a reader can still tell a filled hole from a real value.
  const FileSamples filled = ReadFile(Path("filled.exr"));
  EXPECT_EQ(filled.samples[3], 0.0);   // the top-left corner: no value of its own
  EXPECT_GT(filled.samples[0], 0.0);   // but filled from its neighbours
  EXPECT_LT(filled.samples[1], 1.01);  // near the top-left of the map

  // s running back over itself in the middle columns.
  StMap folded = Identity(40, 8, false);
  // Counted in pixels, s climbs from 0.5 to 19.5 over columns 0-19, falls from 18.5 to 9.5 over
  // columns 20-29 and climbs again from 10.5 to 19.5. Positions between 10.5 and 18.5 are thus
  // reached three times, so no single inverse exists there.
  for (int y = 0; y < 8; ++y) {
    for (int x = 20; x < 40; ++x) {
      folded.s[folded.index(x, y)] = static_cast<float>((x < 30 ? 38.5 - x : x - 19.5) / 40);
    }
  }
  WriteMapFile(folded, Path("folded.exr"), TypeDesc::FLOAT);
  const ToolResult run = RunTool({"invert", Path("folded.exr"), "-o", Path("unfolded.exr")});
  // A fold is reported on stderr but does not fail the command.
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find(Path("folded.exr") + " folds over itself: "), std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace pelliwog_test
