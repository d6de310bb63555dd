// What a plate carries besides its RGBA pixels comes through distort: its data and display
// windows, its stored type, its metadata and every channel, each redrawn by the module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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
  // Each term is a multiple of 1/16, so the sum is exact in float. The offset of 16 keeps samples
  // non-negative down to coordinate -16. Example: x = -2, y = -2, c = 3 gives 0.875 + 56 + 0.75 =
  // 57.625. A row adds 4.0, which is 64 steps of x, so within one channel no two pixels share a
  // value while the plate is at most 64 pixels wide.
  return static_cast<float>((x + 16) * 0.0625 + (y + 16) * 4.0 + c * 0.25);
}

// Writes `spec`'s data window with identifying samples, or with `samples` when given.
void WriteSpec(const std::string& path, const OIIO::ImageSpec& spec,
               std::vector<float> samples = {}) {
  // An empty vector selects the generated samples, in rows from the top of the data window with
  // the channels of a pixel side by side. A caller's own vector must use that order and hold width
  // * height * nchannels values, because its length is not checked here.
  if (samples.empty()) {
    // The loops start at the data window's origin, not at 0, so a sample's value depends on where
    // the pixel lies in the plate and not on its place in the buffer.
    for (int y = spec.y; y < spec.y + spec.height; ++y) {
      for (int x = spec.x; x < spec.x + spec.width; ++x) {
        for (int c = 0; c < spec.nchannels; ++c) samples.push_back(Identifying(x, y, c));
      }
    }
  }
  // A failing ASSERT leaves only this helper. The calling test goes on, and its own later checks
  // then fail as well.
  auto out = OIIO::ImageOutput::create(path);
  ASSERT_TRUE(out && out->open(path, spec)) << path << ": " << OIIO::geterror();
  // The buffer is float whatever the file stores. OIIO converts to the type in the spec, so for
  // integer files 0 to 1 spans the full code range and callers pass normalised values.
  ASSERT_TRUE(out->write_image(TypeDesc::FLOAT, samples.data())) << out->geterror();
  // Closing is checked too, since a writer may flush its data only then and report a failed write
  // at that point.
  ASSERT_TRUE(out->close()) << out->geterror();
}

// Builds a spec whose data and display windows are both `width` x `height` at the origin. Tests
// that need overscan or an offset change the window fields afterwards.
OIIO::ImageSpec PlateSpec(int width, int height, std::vector<std::string> names,
                          TypeDesc type = TypeDesc::FLOAT) {
  OIIO::ImageSpec spec(width, height, static_cast<int>(names.size()), type);
  spec.channelnames = std::move(names);
  // The constructor picks a default alpha from the channel count, which for four channels is the
  // last one. It is cleared and found again by name, so that a layout such as R, G, B, Z does not
  // have its Z treated as alpha.
  spec.alpha_channel = -1;
  for (std::size_t c = 0; c < spec.channelnames.size(); ++c) {
    if (spec.channelnames[c] == "A") spec.alpha_channel = static_cast<int>(c);
  }
  // Declares the colour as not multiplied by alpha, so that writers for formats with unassociated
  // alpha do not divide it out and change the samples.
  spec.attribute("oiio:UnassociatedAlpha", 1);
  return spec;
}

// A float ST map of `width` x `height` reading the pixel centres shifted by (dx, dy) pixels of
// a `width` x `height` display window (dy down).
void WriteShiftedIdentity(const std::string& path, int width, int height, int dx, int dy) {
  // Red holds the horizontal coordinate and green the vertical one, which grows upwards while rows
  // run downwards. With width 8 and dx = -2, the pixel x = 0 gets -1.5 / 8 = -0.1875, two pixels
  // left of the display window. With height 6 and dy = 0, the row y = 0 gets 1 - 0.5 / 6, about
  // 0.917.
  std::vector<float> samples;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      samples.push_back(static_cast<float>((x + dx + 0.5) / width));
      samples.push_back(static_cast<float>(1.0 - (y + dy + 0.5) / height));
      samples.push_back(0.0f);
      // The map is opaque, so its alpha leaves nothing masked out.
      samples.push_back(1.0f);
    }
  }
  WriteSpec(path, PlateSpec(width, height, {"R", "G", "B", "A"}), samples);
}

// The float world of `names` read from `spec`'s identifying samples over the display window,
// zero outside the data window, each name in the world's red, green, blue, alpha order.
std::unique_ptr<headless::World> DisplayWorld(const OIIO::ImageSpec& spec,
                                              const std::vector<int>& rgba_channels) {
  // The world is as large as the display window, whatever the size of the data window: overscan is
  // left out and uncovered pixels become zero.
  auto world =
      std::make_unique<headless::World>(spec.full_width, spec.full_height, headless::Depth::k32);
  for (int y = 0; y < spec.full_height; ++y) {
    PF_PixelFloat* row = world->row<PF_PixelFloat>(y);
    for (int x = 0; x < spec.full_width; ++x) {
      // World pixels count from 0, while Identifying takes the plate's coordinates, so the display
      // origin is added first.
      const int fx = spec.full_x + x, fy = spec.full_y + y;
      const bool inside =
          fx >= spec.x && fx < spec.x + spec.width && fy >= spec.y && fy < spec.y + spec.height;
      const auto value = [&](int slot) {
        // An entry of -1 leaves its slot at zero. The channel tests use this to put a single plate
        // channel into an otherwise empty world.
        const int c = rgba_channels[static_cast<std::size_t>(slot)];
        return inside && c >= 0 ? Identifying(fx, fy, c) : 0.0f;
      };
      // The pixel struct starts with alpha, whereas the slots are counted red, green, blue, alpha;
      // hence slot 3 comes first.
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
      // Reorders the struct into slots 0 to 3 as red, green, blue and alpha, the numbering
      // DisplayWorld uses too.
      const float rgba[4] = {row[x].red, row[x].green, row[x].blue, row[x].alpha};
      values.push_back(rgba[slot]);
    }
  }
  return values;
}

// The file counterpart of the overload above. Both return doubles in row order, so that a file's
// channel and a render's channel can be compared directly with EXPECT_EQ.
std::vector<double> ChannelOf(const FileSamples& file, int channel) {
  std::vector<double> values;
  // Samples are interleaved: the walk starts at the channel's own offset and steps by the channel
  // count. Channel 2 of a 4-channel file takes samples 2, 6, 10 and so on.
  for (std::size_t i = static_cast<std::size_t>(channel); i < file.samples.size();
       i += static_cast<std::size_t>(file.channels)) {
    values.push_back(file.samples[i]);
  }
  return values;
}

// Gives an attribute as text whatever its type, so that a time code or a rational can be compared
// with a plain string. A missing attribute gives an empty string and so fails such a comparison.
std::string AttributeText(const OIIO::ImageSpec& spec, const char* name) {
  const OIIO::ParamValue* attribute = spec.find_attribute(name);
  return attribute ? attribute->get_string() : "";
}

// Uses EXPECT since ASSERT cannot be used in a function that returns a value. A file that does not
// open yields a default spec, and the test carries on to report its mismatches. The spec is
// returned by value because the reader is gone when the function ends.
OIIO::ImageSpec HeaderOf(const std::string& path) {
  auto in = OIIO::ImageInput::open(path);
  EXPECT_TRUE(in) << OIIO::geterror();
  return in ? in->spec() : OIIO::ImageSpec();
}

// --- Windows -----------------------------------------------------------------------------------

struct ShiftCase {
  // Becomes the suffix of the test's name, so it has to be unique in its suite and made of
  // letters, digits or underscores. The same holds for `name` in the other case structs.
  const char* name;
  int dx, dy;  // where the map reads, in display pixels
};

class OverscanPlate : public CliTest, public testing::WithParamInterface<ShiftCase> {};

// An 8x6 display window with 2 pixels of overscan all round: the map spans the display window,
// and a map shifted past its edge reads the overscan's own pixels, not the repeated edge.
TEST_P(OverscanPlate, MapSpansTheDisplayWindowAndReachesTheOverscan) {
  const ShiftCase& shift = GetParam();
  OIIO::ImageSpec plate = PlateSpec(12, 10, {"R", "G", "B", "A"});
  // Twelve columns from -2 cover x = -2 to 9 and ten rows cover y = -2 to 7. The display window
  // has to be set as well, because the constructor made it as large as the data window.
  plate.x = plate.y = -2;
  plate.full_x = plate.full_y = 0;
  plate.full_width = 8;
  plate.full_height = 6;
  WriteSpec(Path("plate.exr"), plate);
  WriteShiftedIdentity(Path("map.exr"), 8, 6, shift.dx, shift.dy);

  // The nearest filter copies single plate pixels without blending, which allows an exact
  // comparison with Identifying.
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
      // The output pixel (x, y) must hold the plate pixel moved by the shift. For Left, column 0
      // expects the sample of x = -2, where a clamped read would give that of x = 0.
      for (int c = 0; c < 4; ++c) expected.push_back(Identifying(x + shift.dx, y + shift.dy, c));
    }
  }
  EXPECT_TRUE(SameSamples(out, expected));
}

// The shifts stay within the 2 pixels of overscan, so each read falls on a pixel the plate holds.
// DownRight reaches x = 8 and y = 7, the last row of the data window.
INSTANTIATE_TEST_SUITE_P(Shifts, OverscanPlate,
                         testing::Values(ShiftCase{"Identity", 0, 0}, ShiftCase{"Left", -2, 0},
                                         ShiftCase{"Right", 2, 0}, ShiftCase{"Up", 0, -2},
                                         ShiftCase{"DownRight", 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

using PlateTest = CliTest;

TEST_F(PlateTest, SmallDataWindowLandsInPlaceWithZerosAround) {
  OIIO::ImageSpec plate = PlateSpec(3, 3, {"R", "G", "B", "A"});
  // The 3x3 data window covers x = 5 to 7 and y = 1 to 3 of an 11x7 display window, whose origin
  // stays at the constructor's 0.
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
  // The reference gets a full 11x7 world with zeros around the small window. If the tool stretched
  // the 3x3 pixels over the display window or repeated their edge, the samples would differ.
  auto input = DisplayWorld(plate, {0, 1, 2, 3});
  const auto expected = Reference(EffectSettings{}, *map, input.get());
  EXPECT_TRUE(SameSamples(ReadFile(Path("out.exr")), ExpectedSamples(*expected)));
}

TEST_F(PlateTest, OverscanPlateAtAnIntegerDepthIsRefused) {
  OIIO::ImageSpec plate = PlateSpec(6, 6, {"R", "G", "B", "A"});
  // Six pixels from -1 cover -1 to 4, one pixel beyond each side of the 4x4 display window. That
  // is enough to need the float render, and --depth 16 rules it out.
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
  // The refusal must come before the output is created, so that no partial file is left behind.
  EXPECT_FALSE(std::filesystem::exists(Path("out.exr")));
}

struct WindowsCase {
  const char* name;
  // The extension picks the file format. The test also compares this exact name to find the
  // format's name in the warning, so a case with another file name needs a branch there.
  const char* output;
  int x, y, width, height;  // the map's data window, in an 8x6 display window at (0,0)
  std::string lost;         // the warning's account of what the format loses; empty: nothing
  int x_back, y_back;       // the output's data window origin and display window as read back
  int full_x_back, full_y_back, full_width_back, full_height_back;
};

class OutputWindows : public CliTest, public testing::WithParamInterface<WindowsCase> {};

// The output takes the map's windows where its format stores them, and says on one line what
// it cannot store: TIFF and DPX have no negative origin, PNG no display window.
TEST_P(OutputWindows, AreStoredOrTheLossIsWarnedOf) {
  const WindowsCase& c = GetParam();
  OIIO::ImageSpec map = PlateSpec(c.width, c.height, {"R", "G", "B", "A"});
  map.x = c.x;
  map.y = c.y;
  map.full_width = 8;
  map.full_height = 6;
  // A constant map is enough: it reads the same point of the plate at each pixel, and this test
  // looks at the windows and the warning, not at the picture.
  WriteSpec(Path("map.exr"), map,
            std::vector<float>(static_cast<std::size_t>(c.width) * c.height * 4, 0.5f));
  WriteFile(*MakeInput(8, 6, headless::Depth::k16), Path("plate.tif"), TypeDesc::UINT16);
  const std::string output = Path(c.output);
  const ToolResult run =
      RunTool({"distort", "--map", Path("map.exr"), "--input", Path("plate.tif"), "-o", output});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::size_t warning = run.err.find("warning: ");
  if (c.lost.empty()) {
    EXPECT_EQ(warning, std::string::npos) << run.err;
  } else {
    // `c.output` is a C string, so the comparison goes through std::string; a bare == would
    // compare pointers.
    const std::string format = c.output == std::string("out.tif")   ? "TIFF"
                               : c.output == std::string("out.dpx") ? "DPX"
                                                                    : "PNG";
    // Takes the first line of the error output with its newline and compares it whole, so the
    // warning must come first and fit on one line. Without a newline, npos + 1 wraps to 0 and the
    // empty result fails the comparison.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
              "pelliwog: warning: " + output + ": " + format +
                  " files do not store the map's windows: " + c.lost + "; OpenEXR stores them\n");
  }
  const OIIO::ImageSpec header = HeaderOf(output);
  // The size must survive in each format, so it is compared with the map's own; only the origin
  // has an expected value of its own in the case.
  EXPECT_EQ(std::vector<int>({header.x, header.y, header.width, header.height}),
            std::vector<int>({c.x_back, c.y_back, c.width, c.height}));
  EXPECT_EQ(
      std::vector<int>({header.full_x, header.full_y, header.full_width, header.full_height}),
      std::vector<int>({c.full_x_back, c.full_y_back, c.full_width_back, c.full_height_back}));
}

// Windows in the warnings are written with inclusive corners: 12 columns from -2 end at -2 + 12 -
// 1 = 9. Moved to the origin they end at 11, hence (0,0)-(11,9). The PNG case keeps its origin of
// -2, but its display window reads back as large as the data window.
INSTANTIATE_TEST_SUITE_P(
    Formats, OutputWindows,
    testing::Values(
        WindowsCase{"TiffOverscan", "out.tif", -2, -2, 12, 10,
                    "its data window (-2,-2)-(9,7) reads back as (0,0)-(11,9)", 0, 0, 0, 0, 8, 6},
        WindowsCase{"DpxOverscan", "out.dpx", -2, -2, 12, 10,
                    "its data window (-2,-2)-(9,7) reads back as (0,0)-(11,9)", 0, 0, 0, 0, 8, 6},
        WindowsCase{"PngOverscan", "out.png", -2, -2, 12, 10,
                    "its display window (0,0)-(7,5) reads back as (0,0)-(11,9)", -2, -2, 0, 0, 12,
                    10},
        WindowsCase{"ExrOverscan", "out.exr", -2, -2, 12, 10, "", -2, -2, 0, 0, 8, 6},
        WindowsCase{"TiffInsideTheDisplayWindow", "out.tif", 1, 2, 6, 3, "", 1, 2, 0, 0, 8, 6},
        WindowsCase{"DpxInsideTheDisplayWindow", "out.dpx", 1, 2, 6, 3, "", 1, 2, 0, 0, 8, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Depth -------------------------------------------------------------------------------------

// A file's samples over its full scale in a float world, as a float render reads them; a file
// without alpha reads as full alpha.
std::unique_ptr<headless::World> FloatWorldOf(const FileSamples& file) {
  // Integer files are read as code values, so they are divided by their largest code; half and
  // float files already hold the values themselves.
  const double full_scale = file.type == TypeDesc::UINT8    ? 255.0
                            : file.type == TypeDesc::UINT16 ? 65535.0
                                                            : 1.0;
  auto world = std::make_unique<headless::World>(file.width, file.height, headless::Depth::k32);
  for (int y = 0; y < file.height; ++y) {
    for (int x = 0; x < file.width; ++x) {
      // Points at the first channel of the pixel in the interleaved rows. The cast comes first so
      // that the whole index is computed in size_t.
      const double* pixel =
          &file.samples[(static_cast<std::size_t>(y) * file.width + x) * file.channels];
      const auto at = [&](int c) {
        return static_cast<float>(c < file.channels ? pixel[c] / full_scale : 1.0);
      };
      world->row<PF_PixelFloat>(y)[x] = PF_PixelFloat{at(3), at(0), at(1), at(2)};
    }
  }
  return world;
}

// One pairing of plate type and map type. The file names and the types must agree, since the
// extension decides the format and the type what is stored in it.
struct IntegerCase {
  const char* name;
  const char* plate;  // file name: its extension is the output's too
  TypeDesc plate_type;
  const char* map;
  TypeDesc map_type;
  std::vector<float> flat;  // a flat RGB colour in the plate's own values
};

class IntegerPlate : public CliTest, public testing::WithParamInterface<IntegerCase> {};

// 8 and 16-bit plates and maps render at 32 bits by default: the output holds the float render
// rounded once to the plate's type, so a flat colour comes back exactly, where the integer
// kernels' truncation took a code value off at many pixels (and 16-bit worlds the lowest bit).
TEST_P(IntegerPlate, RendersInFloatAndLosesNothing) {
  // The test has two parts: a patterned plate is compared with a float reference, then a flat
  // plate must come back unchanged, which needs no reference.
  const IntegerCase& c = GetParam();
  const double full_scale = c.plate_type == TypeDesc::UINT8 ? 255.0 : 65535.0;
  // Keeps the dot, as in ".png". The plate's name must contain one, because strrchr otherwise
  // returns null.
  const std::string extension = std::strrchr(c.plate, '.');
  WriteFile(
      *MakeMap(61, 47, c.map_type == TypeDesc::UINT8 ? headless::Depth::k8 : headless::Depth::k16),
      Path(c.map), c.map_type);
  WriteFile(
      *MakeInput(53, 41,
                 c.plate_type == TypeDesc::UINT8 ? headless::Depth::k8 : headless::Depth::k16),
      Path(c.plate), c.plate_type);
  ASSERT_EQ(RunTool({"distort", "--map", Path(c.map), "--input", Path(c.plate), "--filter",
                     "bicubic", "-o", Path("out" + extension)})
                .exit_code,
            0);
  EffectSettings bicubic;
  // The reference must use the same filter as the --filter option above; the two are set
  // separately.
  bicubic.filter = kBicubic;
  // Map and plate are read back from their files, so the reference starts from the stored values
  // that the tool sees, including any rounding done in writing them.
  auto map = FloatWorldOf(ReadFile(Path(c.map)));
  auto input = FloatWorldOf(ReadFile(Path(c.plate)));
  std::vector<double> expected = ExpectedSamples(*Reference(bicubic, *map, input.get()));
  // Bicubic weights can overshoot, so values are clamped to what an integer file can hold before
  // the single rounding. For 8 bits, 0.5 becomes 127.5 and then 128.
  for (double& sample : expected) sample = std::round(std::clamp(sample, 0.0, 1.0) * full_scale);
  const FileSamples out = ReadFile(Path("out" + extension));
  EXPECT_EQ(out.type, c.plate_type);
  EXPECT_TRUE(SameSamples(out, expected));

  std::vector<float> flat;
  for (int i = 0; i < 53 * 41; ++i) {
    // WriteSpec takes normalised floats, so code values are divided by the full scale: 128 / 255
    // is written back as code 128, and 13107 / 65535 is 0.2.
    for (const float value : c.flat) flat.push_back(static_cast<float>(value / full_scale));
  }
  WriteSpec(Path("flat" + extension), PlateSpec(53, 41, {"R", "G", "B"}, c.plate_type), flat);
  const ToolResult run = RunTool({"distort", "--map", Path(c.map), "--input",
                                  Path("flat" + extension), "-o", Path("flat_out" + extension)});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<double> same;
  // The output has the map's 61x47 pixels, not the plate's 53x41, so the expected colour is
  // repeated once for each map pixel.
  for (int i = 0; i < 61 * 47; ++i) same.insert(same.end(), c.flat.begin(), c.flat.end());
  EXPECT_TRUE(SameSamples(ReadFile(Path("flat_out" + extension)), same));
}

// Both directions of mixed depth are covered, so a coarse map must not limit a 16-bit plate. The
// code value 1 is the smallest step above black: losing a single step would turn it into 0.
INSTANTIATE_TEST_SUITE_P(Types, IntegerPlate,
                         testing::Values(IntegerCase{"Png8Through8BitMap",
                                                     "plate.png",
                                                     TypeDesc::UINT8,
                                                     "map.png",
                                                     TypeDesc::UINT8,
                                                     {255, 128, 51}},
                                         IntegerCase{"Tiff8Through16BitMap",
                                                     "plate.tif",
                                                     TypeDesc::UINT8,
                                                     "map.tif",
                                                     TypeDesc::UINT16,
                                                     {255, 128, 51}},
                                         IntegerCase{"Tiff16Through8BitMap",
                                                     "plate.tif",
                                                     TypeDesc::UINT16,
                                                     "map.png",
                                                     TypeDesc::UINT8,
                                                     {13107, 65535, 1}},
                                         IntegerCase{"Png16Through16BitMap",
                                                     "plate.png",
                                                     TypeDesc::UINT16,
                                                     "map.tif",
                                                     TypeDesc::UINT16,
                                                     {13107, 65535, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// One combination of stored type and --depth. An empty warning marks the cases where nothing is
// said about the plate's values.
struct ForcedDepthCase {
  const char* name;
  const char* plate;  // file name
  TypeDesc plate_type;
  const char* depth;
  std::string warning;  // about the plate; empty: none
  double largest;       // the largest value the render holds, for half and float plates
};

class ForcedDepth : public CliTest, public testing::WithParamInterface<ForcedDepthCase> {};

// --depth 8 or 16 says what it takes from the plate's values: the range a float plate is clipped
// to, and the steps they are rounded to. The output of a flat HDR plate shows the clipping.
TEST_P(ForcedDepth, WarnsOfWhatThePlateLoses) {
  const ForcedDepthCase& c = GetParam();
  WriteShiftedIdentity(Path("map.exr"), 8, 6, 0, 0);
  // Integer files cannot hold values outside 0 to 1, so they get a colour within it. The others
  // get 3.0 and -0.5, which lie beyond both ends of the clipping range.
  const bool integer = c.plate_type == TypeDesc::UINT8 || c.plate_type == TypeDesc::UINT16;
  const std::vector<float> rgba = integer ? std::vector<float>{0.2f, 0.5f, 1.0f, 1.0f}
                                          : std::vector<float>{3.0f, -0.5f, 0.25f, 1.0f};
  std::vector<float> samples;
  for (int i = 0; i < 8 * 6; ++i) samples.insert(samples.end(), rgba.begin(), rgba.end());
  WriteSpec(Path(c.plate), PlateSpec(8, 6, {"R", "G", "B", "A"}, c.plate_type), samples);
  const std::string output = Path(std::string("out") + std::strrchr(c.plate, '.'));
  const ToolResult run = RunTool({"distort", "--map", Path("map.exr"), "--input", Path(c.plate),
                                  "--depth", c.depth, "-o", output});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  if (c.warning.empty()) {
    // Searches for the phrase about the plate's values rather than for "warning:", so a warning on
    // another subject would not fail these cases.
    EXPECT_EQ(run.err.find("the plate's values"), std::string::npos) << run.err;
    return;
  }
  EXPECT_NE(run.err.find("pelliwog: warning: " + c.warning + "\n"), std::string::npos) << run.err;
  // The colour of an integer plate lies inside the range, so there is no clipping to look for in
  // its output.
  if (integer) return;
  const FileSamples out = ReadFile(output);
  const auto [lowest, highest] = std::minmax_element(out.samples.begin(), out.samples.end());
  // The green of -0.5 must be cut to exactly 0, and the red of 3.0 to the top of the range. At
  // depth 16 that top is 65535 / 32768, about 1.99997; the highest sample may fall short of it by
  // less than one percent.
  EXPECT_EQ(*lowest, 0.0);
  EXPECT_LE(*highest, c.largest);
  EXPECT_GT(*highest, 0.99 * c.largest);
}

// The shared end of the warnings for float plates. The half case spells out its own, as its text
// names the half file.
const std::string kFloatLoss =
    ", where its float file holds values outside that range, in "
    "steps that shrink toward 0";

// A warning about steps is due only where the render is coarser than the file. Steps of 1/32768
// are coarser than a 16-bit file's 1/65535 but finer than an 8-bit file's 1/255, so Uint16At16
// warns and Uint8At16 does not.
INSTANTIATE_TEST_SUITE_P(
    Depths, ForcedDepth,
    testing::Values(
        ForcedDepthCase{"FloatAt8", "plate.exr", TypeDesc::FLOAT, "8",
                        "--depth 8 clips the plate's values to 0-1 and rounds them to steps of "
                        "1/255" +
                            kFloatLoss,
                        1.0},
        ForcedDepthCase{"FloatAt16", "plate.exr", TypeDesc::FLOAT, "16",
                        "--depth 16 clips the plate's values to 0-1.99997 and rounds them to "
                        "steps of 1/32768" +
                            kFloatLoss,
                        65535.0 / 32768.0},
        ForcedDepthCase{"HalfAt8", "plate.exr", TypeDesc::HALF, "8",
                        "--depth 8 clips the plate's values to 0-1 and rounds them to steps of "
                        "1/255, where its half file holds values outside that range, in steps "
                        "that shrink toward 0",
                        1.0},
        ForcedDepthCase{"FloatAt32", "plate.exr", TypeDesc::FLOAT, "32", "", 0.0},
        ForcedDepthCase{"Uint16At16", "plate.tif", TypeDesc::UINT16, "16",
                        "--depth 16 rounds the plate's values to steps of 1/32768, where its "
                        "16-bit file holds steps of 1/65535",
                        0.0},
        ForcedDepthCase{"Uint16At8", "plate.tif", TypeDesc::UINT16, "8",
                        "--depth 8 rounds the plate's values to steps of 1/255, where its 16-bit "
                        "file holds steps of 1/65535",
                        0.0},
        ForcedDepthCase{"Uint8At8", "plate.tif", TypeDesc::UINT8, "8", "", 0.0},
        ForcedDepthCase{"Uint8At16", "plate.tif", TypeDesc::UINT8, "16", "", 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct HdrCase {
  const char* name;
  const char* extension;
  // Also tells the test which outcome to expect: a type means success with that type stored,
  // UNKNOWN means exit code 1 and no file.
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
    // A ramp over the 48 pixels, from 0 at the first to 4.0 * 47 / 47 = 4.0 at the last, the same
    // in the three colours. Alpha stays at 1.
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
  // The map and the filter decide which plate pixels are read, so the peak of 4.0 itself is not
  // demanded. A result above 3.0 still rules out clipping at 1.
  EXPECT_GT(*std::max_element(out.samples.begin(), out.samples.end()), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Formats, HdrPlate,
                         testing::Values(HdrCase{"Exr", ".exr", TypeDesc::FLOAT},
                                         HdrCase{"Tiff", ".tif", TypeDesc::FLOAT},
                                         HdrCase{"Png", ".png", TypeDesc::UNKNOWN},
                                         HdrCase{"Dpx", ".dpx", TypeDesc::FLOAT},
                                         HdrCase{"Jpeg", ".jpg", TypeDesc::UNKNOWN}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DpxBitsCase {
  const char* name;
  // Appended to the common command line, so a case can add options but not take any away.
  std::vector<std::string> args;
  int bits;  // of the output
};

class TenBitDpx : public CliTest, public testing::WithParamInterface<DpxBitsCase> {};

// A 10-bit DPX plate is written back as 10-bit DPX, and as 16-bit DPX when --type uint16 asks.
TEST_P(TenBitDpx, KeepsItsBitsUnlessTypeAsks) {
  WriteShiftedIdentity(Path("map.exr"), 6, 4, 0, 0);
  OIIO::ImageSpec plate = PlateSpec(6, 4, {"R", "G", "B"}, TypeDesc::UINT16);
  // OIIO has no 10-bit sample type: such a file is described as UINT16 with this attribute giving
  // the real bits. The test therefore has to check the attribute, since the type alone would look
  // the same for both cases.
  plate.attribute("oiio:BitsPerSample", 10);
  std::vector<float> samples;
  // One 10-bit step is 64 steps of 16 bits, so the 72 samples are 72 neighbouring 10-bit codes.
  // The last is 71 * 64 = 4544, which is code 71. Steps this small would show an error of a single
  // code.
  for (int i = 0; i < 6 * 4 * 3; ++i) samples.push_back(static_cast<float>(i * 64) / 65535.0f);
  WriteSpec(Path("plate.dpx"), plate, samples);
  std::vector<std::string> args = {"distort",         "--map",    Path("map.exr"), "--input",
                                   Path("plate.dpx"), "--filter", "nearest",       "-o",
                                   Path("out.dpx")};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const ToolResult run = RunTool(args);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const OIIO::ImageSpec header = HeaderOf(Path("out.dpx"));
  EXPECT_EQ(header.get_int_attribute("oiio:BitsPerSample"), GetParam().bits);
  EXPECT_EQ(header.nchannels, 3);
  // Compares with the plate as read back and not with `samples`, because writing 10 bits already
  // rounded them. The 16-bit output must hold the same values as the 10-bit plate widened to 16
  // bits.
  EXPECT_TRUE(SameSamples(ReadFile(Path("out.dpx")), ReadFile(Path("plate.dpx")).samples));
}

INSTANTIATE_TEST_SUITE_P(Types, TenBitDpx,
                         testing::Values(DpxBitsCase{"Own", {}, 10},
                                         DpxBitsCase{"Uint16", {"--type", "uint16"}, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlateTest, EachChannelKeepsItsOwnTypeInOpenExr) {
  OIIO::ImageSpec plate = PlateSpec(6, 4, {"R", "G", "B", "Z"});
  // Overrides the spec's single type with one entry per channel, in the order of the names.
  // WriteSpec still passes floats, which are converted channel by channel.
  plate.channelformats = {TypeDesc::HALF, TypeDesc::HALF, TypeDesc::HALF, TypeDesc::FLOAT};
  WriteSpec(Path("plate.exr"), plate);
  WriteShiftedIdentity(Path("map.exr"), 6, 4, 0, 0);
  const ToolResult run = RunTool(
      {"distort", "--map", Path("map.exr"), "--input", Path("plate.exr"), "-o", Path("out.exr")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const OIIO::ImageSpec out = HeaderOf(Path("out.exr"));
  // The expected names and types come from the plate's header as read, since the order in the file
  // may differ from the order in the spec.
  EXPECT_EQ(out.channelnames, HeaderOf(Path("plate.exr")).channelnames);
  EXPECT_EQ(out.channelformats, HeaderOf(Path("plate.exr")).channelformats);
}

TEST_F(PlateTest, SixteenBitPlateIntoJpegNamesItsTypeAndWritesNothing) {
  WriteFile(*MakeInput(6, 4, headless::Depth::k16), Path("plate.png"), TypeDesc::UINT16, 3);
  WriteShiftedIdentity(Path("map.exr"), 6, 4, 0, 0);
  const ToolResult run = RunTool(
      {"distort", "--map", Path("map.exr"), "--input", Path("plate.png"), "-o", Path("out.jpg")});
  EXPECT_EQ(run.exit_code, 1);
  // The message has to give the plate's depth, the depth JPEG would leave and the way out. Without
  // --type the tool must not reduce the values by itself.
  EXPECT_NE(run.err.find("JPEG files cannot store the plate's 16-bit values (they would hold "
                         "8-bit); choose --type or another file format"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(Path("out.jpg")));
}

TEST_F(PlateTest, MultiPartPlateIsRefusedByName) {
  const OIIO::ImageSpec parts[2] = {PlateSpec(4, 4, {"R", "G", "B"}), PlateSpec(4, 4, {"Z"})};
  auto out = OIIO::ImageOutput::create(Path("plate.exr"));
  // A multi-part file needs its parts declared up front, so the first open takes both specs. The
  // second part is then reached with AppendSubimage, after the pixels of the first are written.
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
  // The time code is two packed words; the first one here reads as 01:00:00:01. The temporary
  // vector lives until the call returns, by which time the attribute has been copied into the
  // spec.
  plate.attribute("smpte:TimeCode", TypeDesc::TypeTimeCode,
                  std::vector<unsigned int>{0x01000001u, 0u}.data());
  plate.attribute("FramesPerSecond", TypeDesc::TypeRational, std::vector<int>{24, 1}.data());
  plate.attribute("PixelAspectRatio", 2.0f);
  plate.attribute("colorspace", "ACEScg");
  plate.attribute("studio:shot", "sh010");
  WriteSpec(Path("plate.exr"), plate);
  OIIO::ImageSpec map = PlateSpec(8, 6, {"R", "G", "B", "A"});
  // The map's 8 columns start at 1 in a display window 10 wide, while the plate's windows are both
  // 8x6 at the origin. Windows taken from the plate would thus show up in the checks below.
  map.x = 1;
  map.full_width = 10;
  // No samples are given, so the map holds identifying values instead of useful coordinates. That
  // does no harm, as only the output's header is looked at.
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
  // Flat samples are passed because the identifying ones go far above 1 and would be clipped in an
  // integer file.
  WriteSpec(Path("plate.png"), png, std::vector<float>(6 * 4 * 3, 0.5f));
  ASSERT_EQ(RunTool({"distort", "--map", Path("map.exr"), "--input", Path("plate.png"), "-o",
                     Path("out.png")})
                .exit_code,
            0);
  EXPECT_EQ(HeaderOf(Path("out.png")).get_string_attribute("oiio:ColorSpace"), "ACEScg");

  // OpenEXR declares no such attribute; its reader reports "Linear" for every file.
  WriteSpec(Path("plate.exr"), PlateSpec(6, 4, {"R", "G", "B"}, TypeDesc::HALF),
            std::vector<float>(6 * 4 * 3, 0.5f));
  // The type is given explicitly because PNG cannot store the plate's floating-point values.
  ASSERT_EQ(RunTool({"distort", "--map", Path("map.exr"), "--input", Path("plate.exr"), "--type",
                     "uint16", "-o", Path("from_exr.png")})
                .exit_code,
            0);
  // Checks only that the reader's "Linear" was not passed on as if the plate had declared it; what
  // else the PNG reports is left open.
  EXPECT_NE(HeaderOf(Path("from_exr.png")).get_string_attribute("oiio:ColorSpace"), "Linear");
}

// --- Channels ----------------------------------------------------------------------------------

struct ChannelCase {
  // Also documents the layout in the test's name; within a test, SCOPED_TRACE adds the channel at
  // which a comparison failed.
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
  // Checks the names before the samples, because the loop below uses the position in `names` as
  // the channel index in the output file.
  EXPECT_EQ(HeaderOf(Path("out.exr")).channelnames, names);
  const FileSamples out = ReadFile(Path("out.exr"));
  EffectSettings params;
  params.premultiply = layout.premultiply ? 1 : 0;
  for (std::size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    // Identifying numbers channels as the plate was written, so the index comes from the layout
    // and not from the file's order. In Subset, N.x is the third output channel (k = 2) but has c
    // = 5.
    const int c = static_cast<int>(std::find(layout.plate.begin(), layout.plate.end(), names[k]) -
                                   layout.plate.begin());
    const bool alpha = names[k] == "A";
    // The other slots stay at zero, so the render of a colour channel depends on that channel and
    // the map alone, with no help from its neighbours in the plate.
    auto input = DisplayWorld(
        plate, alpha ? std::vector<int>{-1, -1, -1, c} : std::vector<int>{c, -1, -1, -1});
    const auto render = Reference(params, *map, input.get());
    // The comparison is exact: a channel drawn in a group with others must equal the same channel
    // drawn alone, to the last bit.
    EXPECT_EQ(ChannelOf(out, static_cast<int>(k)), ChannelOf(*render, alpha ? 3 : 0));
  }
}

// In Subset the option lists N.x,R,Z but the output has R,Z,N.x: --channels selects, and the order
// stays the file's. SubsetPremultiplied shows that a selection without A does not gain one,
// although --premultiply adds it to the full R, G, B plate.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PlateChannels,
    testing::Values(
        ChannelCase{"AovsAndZ",
                    {"R", "G", "B", "A", "diffuse.R", "diffuse.G", "diffuse.B", "Z", "spec.R"},
                    {},
                    {},
                    false},
        // A plate without alpha gains the map's.
        ChannelCase{"AovsPremultiplied",
                    {"R", "G", "B", "diffuse.R", "diffuse.G", "diffuse.B", "Z"},
                    {"--premultiply"},
                    {"R", "G", "B", "A", "Z", "diffuse.R", "diffuse.G", "diffuse.B"},
                    true},
        ChannelCase{
            "RgbPremultiplied", {"R", "G", "B"}, {"--premultiply"}, {"R", "G", "B", "A"}, true},
        ChannelCase{"SubsetPremultiplied",
                    {"R", "G", "B", "Z"},
                    {"--channels", "R,Z", "--premultiply"},
                    {"R", "Z"},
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
  // R exists and Z does not, so one missing name is enough to fail the run; the tool must not go
  // on with the channels it did find.
  const ToolResult run = RunTool({"distort", "--map", Path("map.exr"), "--input", Path("plate.exr"),
                                  "--channels", "R,Z", "-o", Path("out.exr")});
  EXPECT_EQ(run.exit_code, 1);
  // The message must name only the missing channel and list what the plate does have, so that the
  // user can correct the option.
  EXPECT_NE(run.err.find("--channels names Z, but the plate's channels are R,G,B"),
            std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace pelliwog_test
