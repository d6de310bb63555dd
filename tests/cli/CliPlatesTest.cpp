// What a plate carries besides its RGBA pixels comes through distort: its data and display
// windows, its stored type, its metadata and every channel, each redrawn by the module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "ToolRunner.h"

namespace pelliwog_test {
namespace {

using OIIO::TypeDesc;

// A sample that names its pixel and channel, exact in float: x and y in the plate's own
// coordinates (negative in the overscan), c the channel.
float Identifying(int x, int y, int c) {
  return static_cast<float>((x + 16) * 0.0625 + (y + 16) * 4.0 + c * 0.25);
}

// Writes `spec`'s data window with identifying samples, or with `samples` when given.
void WriteSpec(const std::string& path, const OIIO::ImageSpec& spec,
               std::vector<float> samples = {}) {
  if (samples.empty()) {
    for (int y = spec.y; y < spec.y + spec.height; ++y) {
      for (int x = spec.x; x < spec.x + spec.width; ++x) {
        for (int c = 0; c < spec.nchannels; ++c) samples.push_back(Identifying(x, y, c));
      }
    }
  }
  auto out = OIIO::ImageOutput::create(path);
  ASSERT_TRUE(out && out->open(path, spec)) << path << ": " << OIIO::geterror();
  ASSERT_TRUE(out->write_image(TypeDesc::FLOAT, samples.data())) << out->geterror();
  ASSERT_TRUE(out->close()) << out->geterror();
}

OIIO::ImageSpec PlateSpec(int width, int height, std::vector<std::string> names,
                          TypeDesc type = TypeDesc::FLOAT) {
  OIIO::ImageSpec spec(width, height, static_cast<int>(names.size()), type);
  spec.channelnames = std::move(names);
  spec.alpha_channel = -1;
  for (std::size_t c = 0; c < spec.channelnames.size(); ++c) {
    if (spec.channelnames[c] == "A") spec.alpha_channel = static_cast<int>(c);
  }
  spec.attribute("oiio:UnassociatedAlpha", 1);
  return spec;
}

// A float ST map of `width` x `height` reading the pixel centres shifted by (dx, dy) pixels of
// a `width` x `height` display window (dy down).
void WriteShiftedIdentity(const std::string& path, int width, int height, int dx, int dy) {
  std::vector<float> samples;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      samples.push_back(static_cast<float>((x + dx + 0.5) / width));
      samples.push_back(static_cast<float>(1.0 - (y + dy + 0.5) / height));
      samples.push_back(0.0f);
      samples.push_back(1.0f);
    }
  }
  WriteSpec(path, PlateSpec(width, height, {"R", "G", "B", "A"}), samples);
}

// The float world of `names` read from `spec`'s identifying samples over the display window,
// zero outside the data window, each name in the world's red, green, blue, alpha order.
std::unique_ptr<headless::World> DisplayWorld(const OIIO::ImageSpec& spec,
                                              const std::vector<int>& rgba_channels) {
  auto world =
      std::make_unique<headless::World>(spec.full_width, spec.full_height, headless::Depth::k32);
  for (int y = 0; y < spec.full_height; ++y) {
    PF_PixelFloat* row = world->row<PF_PixelFloat>(y);
    for (int x = 0; x < spec.full_width; ++x) {
      const int fx = spec.full_x + x, fy = spec.full_y + y;
      const bool inside =
          fx >= spec.x && fx < spec.x + spec.width && fy >= spec.y && fy < spec.y + spec.height;
      const auto value = [&](int slot) {
        const int c = rgba_channels[static_cast<std::size_t>(slot)];
        return inside && c >= 0 ? Identifying(fx, fy, c) : 0.0f;
      };
      row[x] = PF_PixelFloat{value(3), value(0), value(1), value(2)};
    }
  }
  return world;
}

// One channel of a render, row after row.
std::vector<double> ChannelOf(const headless::World& world, int slot) {
  std::vector<double> values;
  for (int y = 0; y < world.height(); ++y) {
    const PF_PixelFloat* row = world.row<PF_PixelFloat>(y);
    for (int x = 0; x < world.width(); ++x) {
      const float rgba[4] = {row[x].red, row[x].green, row[x].blue, row[x].alpha};
      values.push_back(rgba[slot]);
    }
  }
  return values;
}

std::vector<double> ChannelOf(const FileSamples& file, int channel) {
  std::vector<double> values;
  for (std::size_t i = static_cast<std::size_t>(channel); i < file.samples.size();
       i += static_cast<std::size_t>(file.channels)) {
    values.push_back(file.samples[i]);
  }
  return values;
}

std::string AttributeText(const OIIO::ImageSpec& spec, const char* name) {
  const OIIO::ParamValue* attribute = spec.find_attribute(name);
  return attribute ? attribute->get_string() : "";
}

OIIO::ImageSpec HeaderOf(const std::string& path) {
  auto in = OIIO::ImageInput::open(path);
  EXPECT_TRUE(in) << OIIO::geterror();
  return in ? in->spec() : OIIO::ImageSpec();
}

// --- Windows -----------------------------------------------------------------------------------

struct ShiftCase {
  const char* name;
  int dx, dy;  // where the map reads, in display pixels
};

class OverscanPlate : public CliTest, public testing::WithParamInterface<ShiftCase> {};

// An 8x6 display window with 2 pixels of overscan all round: the map spans the display window,
// and a map shifted past its edge reads the overscan's own pixels, not the repeated edge.
TEST_P(OverscanPlate, MapSpansTheDisplayWindowAndReachesTheOverscan) {
  const ShiftCase& shift = GetParam();
  OIIO::ImageSpec plate = PlateSpec(12, 10, {"R", "G", "B", "A"});
  plate.x = plate.y = -2;
  plate.full_x = plate.full_y = 0;
  plate.full_width = 8;
  plate.full_height = 6;
  WriteSpec(Path("plate.exr"), plate);
  WriteShiftedIdentity(Path("map.exr"), 8, 6, shift.dx, shift.dy);

  const ToolResult run = RunTool({"distort", "--map", Path("map.exr"), "--input", Path("plate.exr"),
                                  "--filter", "nearest", "-o", Path("out.exr")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const OIIO::ImageSpec header = HeaderOf(Path("out.exr"));
  EXPECT_EQ(header.x, 0);
  EXPECT_EQ(header.full_width, 8);
  const FileSamples out = ReadFile(Path("out.exr"));
  ASSERT_EQ(out.width, 8);
  ASSERT_EQ(out.height, 6);
  std::vector<double> expected;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      for (int c = 0; c < 4; ++c) expected.push_back(Identifying(x + shift.dx, y + shift.dy, c));
    }
  }
  EXPECT_TRUE(SameSamples(out, expected));
}

INSTANTIATE_TEST_SUITE_P(Shifts, OverscanPlate,
                         testing::Values(ShiftCase{"Identity", 0, 0}, ShiftCase{"Left", -2, 0},
                                         ShiftCase{"Right", 2, 0}, ShiftCase{"Up", 0, -2},
                                         ShiftCase{"DownRight", 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

using PlateTest = CliTest;

TEST_F(PlateTest, SmallDataWindowLandsInPlaceWithZerosAround) {
  OIIO::ImageSpec plate = PlateSpec(3, 3, {"R", "G", "B", "A"});
  plate.x = 5;
  plate.y = 1;
  plate.full_width = 11;
  plate.full_height = 7;
  WriteSpec(Path("plate.exr"), plate);
  auto map = MakeMap(13, 9, headless::Depth::k32);
  WriteFile(*map, Path("map.exr"), TypeDesc::FLOAT);

  const ToolResult run = RunTool(
      {"distort", "--map", Path("map.exr"), "--input", Path("plate.exr"), "-o", Path("out.exr")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto input = DisplayWorld(plate, {0, 1, 2, 3});
  const auto expected = Reference(headless::FrameParams{}, *map, input.get());
  EXPECT_TRUE(SameSamples(ReadFile(Path("out.exr")), ExpectedSamples(*expected)));
}

TEST_F(PlateTest, OverscanPlateAtAnIntegerDepthIsRefused) {
  OIIO::ImageSpec plate = PlateSpec(6, 6, {"R", "G", "B", "A"});
  plate.x = plate.y = -1;
  plate.full_width = plate.full_height = 4;
  WriteSpec(Path("plate.exr"), plate);
  WriteShiftedIdentity(Path("map.exr"), 4, 4, 0, 0);
  const ToolResult run = RunTool({"distort", "--map", Path("map.exr"), "--input", Path("plate.exr"),
                                  "--depth", "16", "-o", Path("out.exr")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("the data window reaches outside the display window, which renders at "
                         "--depth 32 only"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(Path("out.exr")));
}

// --- Depth -------------------------------------------------------------------------------------

TEST_F(PlateTest, EightBitPlateThroughAFloatMapComesOut8BitRoundedFromTheFloatRender) {
  auto map = MakeMap(37, 23, headless::Depth::k32);
  auto input8 = MakeInput(29, 19, headless::Depth::k8);
  WriteFile(*map, Path("map.exr"), TypeDesc::FLOAT);
  WriteFile(*input8, Path("plate.png"), TypeDesc::UINT8);
  const ToolResult run = RunTool({"distort", "--map", Path("map.exr"), "--input", Path("plate.png"),
                                  "--filter", "bicubic", "-o", Path("out.png")});
  ASSERT_EQ(run.exit_code, 0) << run.err;

  // The plate as the float render reads it: each value over 255.
  auto input = std::make_unique<headless::World>(29, 19, headless::Depth::k32);
  for (int y = 0; y < 19; ++y) {
    for (int x = 0; x < 29; ++x) {
      const PF_Pixel p = input8->row<PF_Pixel>(y)[x];
      input->row<PF_PixelFloat>(y)[x] =
          PF_PixelFloat{static_cast<float>(p.alpha / 255.0), static_cast<float>(p.red / 255.0),
                        static_cast<float>(p.green / 255.0), static_cast<float>(p.blue / 255.0)};
    }
  }
  headless::FrameParams bicubic;
  bicubic.filter = 3;
  const std::vector<double> render = ExpectedSamples(*Reference(bicubic, *map, input.get()));
  const FileSamples out = ReadFile(Path("out.png"));
  ASSERT_EQ(out.type, TypeDesc::UINT8);
  ASSERT_EQ(out.samples.size(), render.size());
  for (std::size_t i = 0; i < render.size(); ++i) {
    const double rounded = std::round(std::clamp(render[i], 0.0, 1.0) * 255.0);
    ASSERT_EQ(out.samples[i], rounded) << "sample " << i << " of the float render " << render[i];
  }
}

struct HdrCase {
  const char* name;
  const char* extension;
  TypeDesc stored;  // TypeDesc::UNKNOWN: refused
};

class HdrPlate : public CliTest, public testing::WithParamInterface<HdrCase> {};

// A float plate reaching 4.0, through a 16-bit map, is kept whole wherever the format stores
// floats, and refused, with nothing written, where it cannot.
TEST_P(HdrPlate, KeepsValuesAboveOneOrIsRefused) {
  const HdrCase& format = GetParam();
  auto map = MakeMap(9, 7, headless::Depth::k16);
  WriteFile(*map, Path("map.png"), TypeDesc::UINT16);
  std::vector<float> samples;
  for (int i = 0; i < 8 * 6; ++i) {
    for (int c = 0; c < 4; ++c) samples.push_back(c == 3 ? 1.0f : 4.0f * i / 47);
  }
  WriteSpec(Path("plate.exr"), PlateSpec(8, 6, {"R", "G", "B", "A"}), samples);
  const std::string output = Path(std::string("out") + format.extension);
  const ToolResult run =
      RunTool({"distort", "--map", Path("map.png"), "--input", Path("plate.exr"), "-o", output});
  if (format.stored == TypeDesc::UNKNOWN) {
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("cannot hold the plate's 32-bit float values without clipping"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(output));
    return;
  }
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const FileSamples out = ReadFile(output);
  EXPECT_EQ(out.type, format.stored);
  EXPECT_GT(*std::max_element(out.samples.begin(), out.samples.end()), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Formats, HdrPlate,
                         testing::Values(HdrCase{"Exr", ".exr", TypeDesc::FLOAT},
                                         HdrCase{"Tiff", ".tif", TypeDesc::FLOAT},
                                         HdrCase{"Png", ".png", TypeDesc::UNKNOWN},
                                         HdrCase{"Dpx", ".dpx", TypeDesc::FLOAT},
                                         HdrCase{"Jpeg", ".jpg", TypeDesc::UNKNOWN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlateTest, TenBitDpxIsWrittenBackAs10Bit) {
  WriteShiftedIdentity(Path("map.exr"), 6, 4, 0, 0);
  OIIO::ImageSpec plate = PlateSpec(6, 4, {"R", "G", "B"}, TypeDesc::UINT16);
  plate.attribute("oiio:BitsPerSample", 10);
  std::vector<float> samples;
  for (int i = 0; i < 6 * 4 * 3; ++i) samples.push_back(static_cast<float>(i * 64) / 65535.0f);
  WriteSpec(Path("plate.dpx"), plate, samples);
  const ToolResult run = RunTool({"distort", "--map", Path("map.exr"), "--input", Path("plate.dpx"),
                                  "--filter", "nearest", "-o", Path("out.dpx")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const OIIO::ImageSpec header = HeaderOf(Path("out.dpx"));
  EXPECT_EQ(header.get_int_attribute("oiio:BitsPerSample"), 10);
  EXPECT_EQ(header.nchannels, 3);
  EXPECT_TRUE(SameSamples(ReadFile(Path("out.dpx")), ReadFile(Path("plate.dpx")).samples));
}

TEST_F(PlateTest, EachChannelKeepsItsOwnTypeInOpenExr) {
  OIIO::ImageSpec plate = PlateSpec(6, 4, {"R", "G", "B", "Z"});
  plate.channelformats = {TypeDesc::HALF, TypeDesc::HALF, TypeDesc::HALF, TypeDesc::FLOAT};
  WriteSpec(Path("plate.exr"), plate);
  WriteShiftedIdentity(Path("map.exr"), 6, 4, 0, 0);
  const ToolResult run = RunTool(
      {"distort", "--map", Path("map.exr"), "--input", Path("plate.exr"), "-o", Path("out.exr")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const OIIO::ImageSpec out = HeaderOf(Path("out.exr"));
  EXPECT_EQ(out.channelnames, HeaderOf(Path("plate.exr")).channelnames);
  EXPECT_EQ(out.channelformats, HeaderOf(Path("plate.exr")).channelformats);
}

TEST_F(PlateTest, SixteenBitPlateIntoJpegNamesItsTypeAndWritesNothing) {
  WriteFile(*MakeInput(6, 4, headless::Depth::k16), Path("plate.png"), TypeDesc::UINT16, 3);
  WriteShiftedIdentity(Path("map.exr"), 6, 4, 0, 0);
  const ToolResult run = RunTool(
      {"distort", "--map", Path("map.exr"), "--input", Path("plate.png"), "-o", Path("out.jpg")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("JPEG files cannot store the plate's 16-bit values (they would hold "
                         "8-bit); choose --type or another file format"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(Path("out.jpg")));
}

TEST_F(PlateTest, MultiPartPlateIsRefusedByName) {
  const OIIO::ImageSpec parts[2] = {PlateSpec(4, 4, {"R", "G", "B"}), PlateSpec(4, 4, {"Z"})};
  auto out = OIIO::ImageOutput::create(Path("plate.exr"));
  ASSERT_TRUE(out && out->open(Path("plate.exr"), 2, parts)) << OIIO::geterror();
  const std::vector<float> rgb(4 * 4 * 3, 0.5f), z(4 * 4, 2.0f);
  ASSERT_TRUE(out->write_image(TypeDesc::FLOAT, rgb.data()));
  ASSERT_TRUE(out->open(Path("plate.exr"), parts[1], OIIO::ImageOutput::AppendSubimage));
  ASSERT_TRUE(out->write_image(TypeDesc::FLOAT, z.data()));
  ASSERT_TRUE(out->close());
  WriteShiftedIdentity(Path("map.exr"), 4, 4, 0, 0);
  const ToolResult run = RunTool(
      {"distort", "--map", Path("map.exr"), "--input", Path("plate.exr"), "-o", Path("out.exr")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("plate.exr: files of 2 parts (or subimages) are not supported"),
            std::string::npos)
      << run.err;
}

// --- Metadata ----------------------------------------------------------------------------------

TEST_F(PlateTest, MetadataSurvivesAndTheWindowsAreTheMaps) {
  OIIO::ImageSpec plate = PlateSpec(8, 6, {"R", "G", "B", "A"}, TypeDesc::HALF);
  plate.attribute("smpte:TimeCode", TypeDesc::TypeTimeCode,
                  std::vector<unsigned int>{0x01000001u, 0u}.data());
  plate.attribute("FramesPerSecond", TypeDesc::TypeRational, std::vector<int>{24, 1}.data());
  plate.attribute("PixelAspectRatio", 2.0f);
  plate.attribute("colorspace", "ACEScg");
  plate.attribute("studio:shot", "sh010");
  WriteSpec(Path("plate.exr"), plate);
  OIIO::ImageSpec map = PlateSpec(8, 6, {"R", "G", "B", "A"});
  map.x = 1;
  map.full_width = 10;
  WriteSpec(Path("map.exr"), map);

  const ToolResult run = RunTool(
      {"distort", "--map", Path("map.exr"), "--input", Path("plate.exr"), "-o", Path("out.exr")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const OIIO::ImageSpec out = HeaderOf(Path("out.exr"));
  EXPECT_EQ(out.format, TypeDesc::HALF);
  EXPECT_EQ(out.x, 1);
  EXPECT_EQ(out.full_width, 10);
  EXPECT_EQ(AttributeText(out, "smpte:TimeCode"), "01:00:00:01");
  EXPECT_EQ(AttributeText(out, "FramesPerSecond"), "24/1");
  EXPECT_EQ(out.get_float_attribute("PixelAspectRatio"), 2.0f);
  EXPECT_EQ(out.get_string_attribute("colorspace"), "ACEScg");
  EXPECT_EQ(out.get_string_attribute("studio:shot"), "sh010");
}

TEST_F(PlateTest, ColourSpaceOfAPngPlateIsKeptAndAnExrPlatesIsNotInvented) {
  WriteShiftedIdentity(Path("map.exr"), 6, 4, 0, 0);
  OIIO::ImageSpec png = PlateSpec(6, 4, {"R", "G", "B"}, TypeDesc::UINT16);
  png.attribute("oiio:ColorSpace", "ACEScg");
  WriteSpec(Path("plate.png"), png, std::vector<float>(6 * 4 * 3, 0.5f));
  ASSERT_EQ(RunTool({"distort", "--map", Path("map.exr"), "--input", Path("plate.png"), "-o",
                     Path("out.png")})
                .exit_code,
            0);
  EXPECT_EQ(HeaderOf(Path("out.png")).get_string_attribute("oiio:ColorSpace"), "ACEScg");

  // OpenEXR declares no such attribute; its reader reports "Linear" for every file.
  WriteSpec(Path("plate.exr"), PlateSpec(6, 4, {"R", "G", "B"}, TypeDesc::HALF),
            std::vector<float>(6 * 4 * 3, 0.5f));
  ASSERT_EQ(RunTool({"distort", "--map", Path("map.exr"), "--input", Path("plate.exr"), "--type",
                     "uint16", "-o", Path("from_exr.png")})
                .exit_code,
            0);
  EXPECT_NE(HeaderOf(Path("from_exr.png")).get_string_attribute("oiio:ColorSpace"), "Linear");
}

// --- Channels ----------------------------------------------------------------------------------

struct ChannelCase {
  const char* name;
  std::vector<std::string> plate;  // the plate's channels
  std::vector<std::string> args;   // besides --map, --input, -o
  std::vector<std::string> out;    // the output's channels; empty: the plate's, as read
  bool premultiply;
};

class PlateChannels : public CliTest, public testing::WithParamInterface<ChannelCase> {};

// Each output channel is the module's render of its plate channel, which the test finds by
// putting that channel alone in the red of a world (or, for alpha, in the alpha).
TEST_P(PlateChannels, AreEachRedrawnAndKeepTheirNamesAndOrder) {
  const ChannelCase& layout = GetParam();
  const OIIO::ImageSpec plate = PlateSpec(7, 5, layout.plate);
  WriteSpec(Path("plate.exr"), plate);
  auto map = MakeMap(9, 6, headless::Depth::k32);
  WriteFile(*map, Path("map.exr"), TypeDesc::FLOAT);
  std::vector<std::string> args = {"distort",         "--map", Path("map.exr"), "--input",
                                   Path("plate.exr"), "-o",    Path("out.exr")};
  args.insert(args.end(), layout.args.begin(), layout.args.end());
  const ToolResult run = RunTool(args);
  ASSERT_EQ(run.exit_code, 0) << run.err;

  // OpenEXR files list their channels in their own order, which reading gives.
  const std::vector<std::string> names =
      layout.out.empty() ? HeaderOf(Path("plate.exr")).channelnames : layout.out;
  EXPECT_EQ(HeaderOf(Path("out.exr")).channelnames, names);
  const FileSamples out = ReadFile(Path("out.exr"));
  headless::FrameParams params;
  params.premultiply = layout.premultiply ? 1 : 0;
  for (std::size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    const int c = static_cast<int>(std::find(layout.plate.begin(), layout.plate.end(), names[k]) -
                                   layout.plate.begin());
    const bool alpha = names[k] == "A";
    auto input = DisplayWorld(
        plate, alpha ? std::vector<int>{-1, -1, -1, c} : std::vector<int>{c, -1, -1, -1});
    const auto render = Reference(params, *map, input.get());
    EXPECT_EQ(ChannelOf(out, static_cast<int>(k)), ChannelOf(*render, alpha ? 3 : 0));
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PlateChannels,
                         testing::Values(ChannelCase{"AovsAndZ",
                                                     {"R", "G", "B", "A", "diffuse.R", "diffuse.G",
                                                      "diffuse.B", "Z", "spec.R"},
                                                     {},
                                                     {},
                                                     false},
                                         ChannelCase{"AovsPremultiplied",
                                                     {"R", "G", "B", "diffuse.R", "diffuse.G",
                                                      "diffuse.B", "Z"},
                                                     {"--premultiply"},
                                                     {},
                                                     true},
                                         ChannelCase{"RgbStaysRgb", {"R", "G", "B"}, {}, {}, false},
                                         ChannelCase{"SingleChannel", {"Z"}, {}, {}, false},
                                         ChannelCase{"Subset",
                                                     {"R", "G", "B", "A", "Z", "N.x"},
                                                     {"--channels", "N.x,R,Z"},
                                                     {"R", "Z", "N.x"},
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlateTest, ChannelsNamingWhatThePlateLacksIsAnError) {
  WriteSpec(Path("plate.exr"), PlateSpec(4, 4, {"R", "G", "B"}));
  WriteShiftedIdentity(Path("map.exr"), 4, 4, 0, 0);
  const ToolResult run = RunTool({"distort", "--map", Path("map.exr"), "--input", Path("plate.exr"),
                                  "--channels", "R,Z", "-o", Path("out.exr")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("--channels names Z, but the plate's channels are R,G,B"),
            std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace pelliwog_test
