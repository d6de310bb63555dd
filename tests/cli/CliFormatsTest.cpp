// What the tool writes is the module's own render, to the last bit, in every file format.
#include <OpenImageIO/half.h>
#include <gtest/gtest.h>

#include <cmath>

#include "CliTestSupport.h"
#include "ToolRunner.h"

namespace pelliwog_test {
namespace {

using OIIO::TypeDesc;

// Runs the tool on files made from in-memory worlds and compares the samples it writes with a
// render of the same worlds through Reference. ExpectedSamples turns that render into the sample
// list that SameSamples checks against the file. The comparison holds only if the worlds contain
// just what the tool reads from the files, so the tests first account for missing alpha, lossy
// JPEG data or a change of depth. Blank maps go through the same comparison without a plate, while
// lens maps are checked against a blank map or against fixed channel values.
constexpr int kMapWidth = 37, kMapHeight = 23;
// The plate differs from the map in both directions, so an output that took the plate's size would
// fail the size checks. The width of 29 also enters the step size quoted in the --depth 16
// warning.
constexpr int kInputWidth = 29, kInputHeight = 19;

// One file format and the depth to render it at. Map, plate and output share the extension and
// sample type, so a case covers both reading and writing of its format.
struct FormatCase {
  // Becomes the suffix of the test's name, so it must be unique within the suite and made of
  // letters and digits.
  const char* name;
  const char* extension;
  TypeDesc file_type;      // map, input and output files
  headless::Depth depth;   // the depth the file type stands for, rendered at with --depth
  int input_channels = 4;  // 3: the input has no alpha, which must read as full scale
};

class FormatRoundTrip : public CliTest, public testing::WithParamInterface<FormatCase> {};

// The tool works from the files and Reference from the worlds they were written from. Any
// difference in reading, rendering or writing therefore shows up as a sample that does not match.
TEST_P(FormatRoundTrip, WritesTheModulesRenderExactly) {
  const FormatCase& format = GetParam();
  const bool half = format.file_type == TypeDesc::HALF;
  // The half flag goes to both makers, since these worlds also feed Reference and must hold the
  // same values as the half files that the tool reads.
  auto map = MakeMap(kMapWidth, kMapHeight, format.depth, half);
  auto input = MakeInput(kInputWidth, kInputHeight, format.depth, 0, half);
  const std::string extension = format.extension;
  WriteFile(*map, Path("map" + extension), format.file_type);
  WriteFile(*input, Path("input" + extension), format.file_type, format.input_channels);
  // The file was written without alpha, so the world is swapped afterwards for one with full
  // alpha, the value the tool must assume. Reference would otherwise render with an alpha that the
  // tool could not see.
  if (format.input_channels == 3) input = WithFullAlpha(*input);

  // Integer files render at 32 bits unless --depth asks for their own depth.
  const ToolResult run = RunTool({"distort", "--map", Path("map" + extension), "--input",
                                  Path("input" + extension), "-o", Path("out" + extension),
                                  "--depth", std::to_string(static_cast<int>(format.depth))});
  ASSERT_EQ(run.exit_code, 0) << run.err;

  // Default settings match a command line that names no filter, offset or premultiplication.
  const auto expected = Reference(EffectSettings{}, *map, input.get());
  const FileSamples written = ReadFile(Path("out" + extension));
  EXPECT_EQ(written.width, kMapWidth);
  EXPECT_EQ(written.height, kMapHeight);
  // The output keeps the plate's type and channels: half stays half, RGB stays RGB.
  EXPECT_EQ(written.type, format.file_type);
  // Asks for as many channels as the plate has, so a three-channel case compares colours without
  // alpha.
  std::vector<double> samples = ExpectedSamples(*expected, format.input_channels);
  if (half) {
    // The render is in 32-bit floats and the file holds halves, so the expected values take the
    // same rounding before the exact comparison: 0.1 becomes 0.0999755859375. The leading :: is
    // needed because the local bool named half hides the type.
    for (double& sample : samples) sample = static_cast<float>(::half(static_cast<float>(sample)));
  }
  EXPECT_TRUE(SameSamples(written, samples));
}

// Integer types are paired with the depth of their own width, 8 bits with k8 and 16 bits with k16,
// while half and float files both render at k32. The cases ending in 3 have a plate without alpha.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatRoundTrip,
    testing::Values(FormatCase{"ExrFloat", ".exr", TypeDesc::FLOAT, headless::Depth::k32},
                    FormatCase{"ExrHalf", ".exr", TypeDesc::HALF, headless::Depth::k32},
                    FormatCase{"ExrFloatRgbInput", ".exr", TypeDesc::FLOAT, headless::Depth::k32,
                               3},
                    FormatCase{"ExrHalfRgbInput", ".exr", TypeDesc::HALF, headless::Depth::k32, 3},
                    FormatCase{"Tiff8", ".tif", TypeDesc::UINT8, headless::Depth::k8},
                    FormatCase{"Tiff8RgbInput", ".tif", TypeDesc::UINT8, headless::Depth::k8, 3},
                    FormatCase{"Tiff16", ".tif", TypeDesc::UINT16, headless::Depth::k16},
                    FormatCase{"TiffFloat", ".tif", TypeDesc::FLOAT, headless::Depth::k32},
                    FormatCase{"Png8", ".png", TypeDesc::UINT8, headless::Depth::k8},
                    FormatCase{"Png16", ".png", TypeDesc::UINT16, headless::Depth::k16},
                    FormatCase{"Dpx8", ".dpx", TypeDesc::UINT8, headless::Depth::k8},
                    FormatCase{"Dpx16RgbInput", ".dpx", TypeDesc::UINT16, headless::Depth::k16, 3}),
    [](const auto& info) { return std::string(info.param.name); });

using FormatTest = CliTest;

TEST_F(FormatTest, JpegInputIsReadAsItDecodesWithFullAlpha) {
  auto map = MakeMap(kMapWidth, kMapHeight, headless::Depth::k8);
  // PNG is lossless, so the map in memory still equals the file and can go to Reference as it is;
  // the plate alone has to be read back.
  WriteFile(*map, Path("map.png"), TypeDesc::UINT8);
  WriteFile(*MakeInput(kInputWidth, kInputHeight, headless::Depth::k8), Path("input.jpg"),
            TypeDesc::UINT8, 3);
  // JPEG is lossy: the reference input is what the file decodes to.
  auto input = WorldFromDecoded8BitFile(Path("input.jpg"));

  const ToolResult run = RunTool({"distort", "--map", Path("map.png"), "--input", Path("input.jpg"),
                                  "-o", Path("out.png"), "--depth", "8"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto expected = Reference(EffectSettings{}, *map, input.get());
  // The plate has three channels and the output keeps that count, although PNG could hold alpha,
  // so three are compared.
  EXPECT_TRUE(SameSamples(ReadFile(Path("out.png")), ExpectedSamples(*expected, 3)));
}

// Losing alpha is reported in a message and the run still succeeds. The colours are not compared,
// because JPEG compression changes them; channel count and width are what can be checked exactly.
TEST_F(FormatTest, JpegOutputHoldsRgbAndSaysSo) {
  WriteFile(*MakeMap(kMapWidth, kMapHeight, headless::Depth::k8), Path("map.png"), TypeDesc::UINT8);
  WriteFile(*MakeInput(kInputWidth, kInputHeight, headless::Depth::k8), Path("input.png"),
            TypeDesc::UINT8);
  const ToolResult run = RunTool(
      {"distort", "--map", Path("map.png"), "--input", Path("input.png"), "-o", Path("out.jpg")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("JPEG files store no alpha"), std::string::npos) << run.err;
  const FileSamples written = ReadFile(Path("out.jpg"));
  EXPECT_EQ(written.channels, 3);
  EXPECT_EQ(written.width, kMapWidth);
}

// Multiples of 1/32768 up to full scale fit a float exactly, so the float files lose nothing. The
// tool must get back to the same 16-bit values, which is why Reference can render map16 and
// input16 directly.
TEST_F(FormatTest, DepthOptionRendersAFloatMapAt16BitsAndWarnsOfTheStep) {
  auto map16 = MakeMap(kMapWidth, kMapHeight, headless::Depth::k16);
  auto input16 = MakeInput(kInputWidth, kInputHeight, headless::Depth::k16);
  // Written as float files holding exactly the 16-bit worlds' values over 32768.
  WriteFile(*AsFloatWorld(*map16), Path("map.exr"), TypeDesc::FLOAT);
  WriteFile(*AsFloatWorld(*input16), Path("input.exr"), TypeDesc::FLOAT);

  const ToolResult run = RunTool({"distort", "--map", Path("map.exr"), "--input", Path("input.exr"),
                                  "--depth", "16", "-o", Path("out.tif")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The figure is one 16-bit step of the map across the plate's width: 29 / 32768 = 0.000885 px.
  EXPECT_NE(run.err.find("warning: --depth 16 stores the map in steps of 0.000885 px across the "
                         "plate's 29 px"),
            std::string::npos)
      << run.err;
  // The float plate comes out float, holding the 16-bit render's values over 32768.
  const auto expected = Reference(EffectSettings{}, *map16, input16.get());
  const FileSamples written = ReadFile(Path("out.tif"));
  EXPECT_EQ(written.type, TypeDesc::FLOAT);
  EXPECT_TRUE(SameSamples(written, ExpectedSamples(*AsFloatWorld(*expected))));
}

// An option without effect at this depth yields a note and exit code 0, not an error. The
// reference is given kLanczos6 as well, so the output must equal what the module makes of that
// setting at 8 bits.
TEST_F(FormatTest, FilterAtAnIntegerDepthIsNotedAndRendersBilinearly) {
  auto map = MakeMap(kMapWidth, kMapHeight, headless::Depth::k8);
  auto input = MakeInput(kInputWidth, kInputHeight, headless::Depth::k8);
  WriteFile(*map, Path("map.tif"), TypeDesc::UINT8);
  WriteFile(*input, Path("input.tif"), TypeDesc::UINT8);
  const ToolResult run = RunTool({"distort", "--map", Path("map.tif"), "--input", Path("input.tif"),
                                  "--depth", "8", "--filter", "lanczos6", "-o", Path("out.tif")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("pelliwog: note: --filter applies at --depth 32 only"), std::string::npos)
      << run.err;
  EffectSettings lanczos6;
  lanczos6.filter = kLanczos6;
  const auto expected = Reference(lanczos6, *map, input.get());
  EXPECT_TRUE(SameSamples(ReadFile(Path("out.tif")), ExpectedSamples(*expected)));
}

// --- Effect options ----------------------------------------------------------------------------

struct OptionsCase {
  const char* name;
  std::vector<std::string> args;
  EffectSettings settings;
};

class EffectOptions : public CliTest, public testing::WithParamInterface<OptionsCase> {};

// Rendered from float files at 32 bits, the depth at which --filter applies; at an integer depth
// the filter cases could not be told apart.
TEST_P(EffectOptions, ReachTheModule) {
  auto map = MakeMap(kMapWidth, kMapHeight, headless::Depth::k32);
  auto input = MakeInput(kInputWidth, kInputHeight, headless::Depth::k32);
  WriteFile(*map, Path("map.exr"), TypeDesc::FLOAT);
  WriteFile(*input, Path("input.exr"), TypeDesc::FLOAT);
  std::vector<std::string> args = {"distort",         "--map", Path("map.exr"), "--input",
                                   Path("input.exr"), "-o",    Path("out.exr")};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());

  const ToolResult run = RunTool(args);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto expected = Reference(GetParam().settings, *map, input.get());
  EXPECT_TRUE(SameSamples(ReadFile(Path("out.exr")), ExpectedSamples(*expected)));
}

// The settings are filled in by position: mode, filter, offset, premultiply. An option left out
// must come to its default, so the cases without --offset expect kHalfPixel. The last case writes
// options with an equals sign, the others with a space, and its --threads has no counterpart in
// the settings because it must not change the result.
INSTANTIATE_TEST_SUITE_P(Options, EffectOptions,
                         testing::Values(OptionsCase{"Nearest",
                                                     {"--filter", "nearest"},
                                                     {kModeDistort, kNearest, kHalfPixel, 0}},
                                         OptionsCase{"BilinearNoOffset",
                                                     {"--filter", "bilinear", "--offset", "none"},
                                                     {kModeDistort, kBilinear, kNoOffset, 0}},
                                         OptionsCase{"BicubicPremultiplied",
                                                     {"--filter", "bicubic", "--premultiply"},
                                                     {kModeDistort, kBicubic, kHalfPixel, 1}},
                                         OptionsCase{"Lanczos6NoOffsetPremultiplied",
                                                     {"--filter=lanczos6", "--offset=none",
                                                      "--premultiply", "--threads", "1"},
                                                     {kModeDistort, kLanczos6, kNoOffset, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Blank and lens maps -----------------------------------------------------------------------

struct BlankCase {
  const char* name;
  const char* file;
  const char* depth;
  headless::Depth world_depth;
  TypeDesc type;
};

class BlankMap : public CliTest, public testing::WithParamInterface<BlankCase> {};

// Compares the blank command with the module's blank mode, where the map world supplies the size
// and depth and no plate is passed. The odd, unequal sides of 41x17 would expose swapped
// dimensions.
TEST_P(BlankMap, IsTheModulesBlankRender) {
  const ToolResult run = RunTool(
      {"blank", "--size", "41x17", "--depth", GetParam().depth, "-o", Path(GetParam().file)});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  headless::World map(41, 17, GetParam().world_depth);
  EffectSettings blank;
  blank.mode = kModeCreateBlank;
  const auto expected = Reference(blank, map, nullptr);
  const FileSamples written = ReadFile(Path(GetParam().file));
  EXPECT_EQ(written.type, GetParam().type);
  EXPECT_TRUE(SameSamples(written, ExpectedSamples(*expected)));
}

// Each depth goes to a format that can store its type, as the test names no --type and expects the
// depth to decide it: 8 gives UINT8, 16 gives UINT16 and 32 gives FLOAT.
INSTANTIATE_TEST_SUITE_P(
    Depths, BlankMap,
    testing::Values(BlankCase{"Png8", "blank.png", "8", headless::Depth::k8, TypeDesc::UINT8},
                    BlankCase{"Tiff16", "blank.tif", "16", headless::Depth::k16, TypeDesc::UINT16},
                    BlankCase{"ExrFloat", "blank.exr", "32", headless::Depth::k32,
                              TypeDesc::FLOAT}),
    [](const auto& info) { return std::string(info.param.name); });

// The command names neither a size nor a depth, so 13x7 and 16 bits can come from the plate alone.
TEST_F(FormatTest, BlankLikeAFileTakesItsSizeAndDepth) {
  WriteFile(*MakeInput(13, 7, headless::Depth::k16), Path("plate.tif"), TypeDesc::UINT16);
  const ToolResult run = RunTool({"blank", "--like", Path("plate.tif"), "-o", Path("blank.tif")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const FileSamples written = ReadFile(Path("blank.tif"));
  EXPECT_EQ(written.width, 13);
  EXPECT_EQ(written.height, 7);
  EXPECT_EQ(written.type, TypeDesc::UINT16);
}

// With k1 at 0 the lens formula should leave positions where they are, so two separate
// computations must agree. The sizes include odd sides and a single pixel, and -y is given because
// the three rounds write to the same two files.
TEST_F(FormatTest, LensMapWithoutDistortionIsTheBlankMapToFloatPrecision) {
  for (const char* size : {"64x48", "7x3", "1x1"}) {
    ASSERT_EQ(
        RunTool({"lensmap", "--size", size, "--k1", "0", "-y", "-o", Path("lens.exr")}).exit_code,
        0);
    ASSERT_EQ(RunTool({"blank", "--size", size, "-y", "-o", Path("blank.exr")}).exit_code, 0);
    const FileSamples lens = ReadFile(Path("lens.exr"));
    const FileSamples blank = ReadFile(Path("blank.exr"));
    // Stops the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(lens.samples.size(), blank.samples.size());
    // Floats between 0.5 and 1 lie 2^-24 apart, about 6e-8. Rounding can move each value by half
    // of that, so two roundings of the same number may end up a full 2^-24 apart, which is the
    // tolerance.
    for (std::size_t i = 0; i < lens.samples.size(); ++i) {
      // The module's single-precision quotients are good to half a unit in the last place of
      // a value below 1; the lens map is rounded once from double precision.
      ASSERT_NEAR(lens.samples[i], blank.samples[i], 0x1p-24) << size << " sample " << i;
    }
  }
}

// Four nonzero coefficients bend s and t, while blue and alpha must stay constant in each pixel.
TEST_F(FormatTest, LensMapHasFullAlphaAndNoBlue) {
  ASSERT_EQ(RunTool({"lensmap", "--size", "16x9", "--k1", "0.1", "--k2", "0.02", "--p1", "0.001",
                     "--p2", "-0.002", "-o", Path("lens.exr")})
                .exit_code,
            0);
  const FileSamples lens = ReadFile(Path("lens.exr"));
  // The loop below steps by four and reads offsets 2 and 3 as blue and alpha, so another channel
  // count has to end the test here.
  ASSERT_EQ(lens.channels, 4);
  for (std::size_t i = 0; i < lens.samples.size(); i += 4) {
    EXPECT_EQ(lens.samples[i + 2], 0.0);
    EXPECT_EQ(lens.samples[i + 3], 1.0);
  }
}

}  // namespace
}  // namespace pelliwog_test
