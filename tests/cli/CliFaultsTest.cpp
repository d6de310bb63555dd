// Faults in a user's files made visible: NaN and infinite map values and the output pixels they
// reach, an output that would destroy the map it is made from, and invert's round trip as the
// file it stores measures it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

#include "CliTestSupport.h"
#include "ToolRunner.h"
#include "files/MapFiles.h"
#include "maps/MapInversion.h"

namespace pelliwog_test {
namespace {

using OIIO::TypeDesc;

// Runs the command-line tool on small files that the tests write, then checks its exit code, its
// messages and the files it leaves. MapWithFaults plants NaN and infinite values at the pixels
// named in kPositionFaults and kAlphaFault, and the parameterised test predicts the non-finite
// output pixels from the same two constants, so the three must change together. The later tests
// count warnings over a frame range, compare a map's bytes before and after refused runs, and read
// stored inverse maps back to measure them against the text that invert printed.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Pixels (x, y) of an 8x6 float map: s NaN at two, t infinite at one, both at a fourth (three
// NaN and two infinite values in four pixels), and alpha NaN at a fifth whose s and t are sound.
const std::set<std::pair<int, int>> kPositionFaults = {{0, 0}, {3, 2}, {7, 5}, {5, 1}};
// Kept apart from kPositionFaults because in these cases the pixel spoils the output only when
// --premultiply carries its alpha there, so a case can expect the other four without it.
constexpr std::pair<int, int> kAlphaFault = {2, 4};

// Red holds s and green holds t. Pixel (5, 1) takes a fault in both, so five bad values sit in
// four pixels, and a tool that mixed up the two counts would print the wrong warning.
std::unique_ptr<headless::World> MapWithFaults() {
  auto map = MakeMap(8, 6, headless::Depth::k32);
  // Takes (x, y) like the fault constants, whereas the world is addressed by row first, then by
  // column.
  const auto at = [&](std::pair<int, int> xy) -> PF_PixelFloat& {
    return map->row<PF_PixelFloat>(xy.second)[xy.first];
  };
  at({0, 0}).red = kNaN;
  at({3, 2}).red = kNaN;
  // This infinity is negative and the one at (5, 1) positive, so both signs have to be recognised
  // to reach the count of two.
  at({7, 5}).green = -kInfinity;
  at({5, 1}).red = kNaN;
  at({5, 1}).green = kInfinity;
  at(kAlphaFault).alpha = kNaN;
  return map;
}

// The output pixels with a channel that is not finite.
std::set<std::pair<int, int>> NonFinitePixels(const FileSamples& file) {
  // A set, so a pixel with several bad channels is entered once and the result compares directly
  // with the fault constants.
  std::set<std::pair<int, int>> pixels;
  for (int y = 0; y < file.height; ++y) {
    for (int x = 0; x < file.width; ++x) {
      for (int c = 0; c < file.channels; ++c) {
        // Samples are interleaved by channel, row after row: with 8 pixels across and 4 channels,
        // pixel (3, 2) starts at (2 * 8 + 3) * 4 = 76. Casting y first makes the whole product a
        // std::size_t.
        const std::size_t i = (static_cast<std::size_t>(y) * file.width + x) * file.channels + c;
        if (!std::isfinite(file.samples[i])) pixels.insert({x, y});
      }
    }
  }
  return pixels;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search resumes one character past the start of the last match, so overlapping matches
  // count too: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// One set of options and its expected outcome. The two non_finite flags choose which fault pixels
// must be non-finite in the output file; with both false the whole output must be finite, as with
// nearest, which takes an edge pixel, and with integer files, which cannot store NaN.
struct FaultCase {
  const char* name;
  std::vector<std::string> options;
  std::string warning;  // after "pelliwog: warning: MAP: "
  bool positions_non_finite;
  bool alpha_non_finite;
  const char* output = "out.exr";
  bool positions_zero = false;  // the colours at the position faults are 0 (integer outputs)
};

// GoogleTest finds this through argument-dependent lookup and prints the case's name in its
// messages instead of the raw bytes. It has to stay in the namespace of FaultCase for that.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// CliTest already derives from testing::Test, so WithParamInterface adds just the parameter;
// TestWithParam would bring in a second Test base.
class MapFaultWarning : public CliTest, public testing::WithParamInterface<FaultCase> {};

// The output has the map's size, not the plate's: pixel (7, 5) lies outside the 5x4 plate, yet is
// among the expected faults. That is why map coordinates can serve as output coordinates.
TEST_P(MapFaultWarning, CountsTheOutputPixelsTheFaultsReach) {
  WriteFile(*MapWithFaults(), Path("map.exr"), TypeDesc::FLOAT);
  WriteFile(*MakeInput(5, 4, headless::Depth::k32), Path("in.exr"), TypeDesc::FLOAT);
  std::vector<std::string> args = {"distort",      "--map", Path("map.exr"),        "--input",
                                   Path("in.exr"), "-o",    Path(GetParam().output)};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());

  const ToolResult run = RunTool(args);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // One warning line, before the frame's progress line.
  const std::string line =
      "pelliwog: warning: " + Path("map.exr") + ": " + GetParam().warning + "\n";
  // Cuts as many characters as the expected line has, newline included, so the warning must end
  // where expected while the progress text after it stays free.
  EXPECT_EQ(run.err.substr(run.err.find("pelliwog: warning: "), line.size()), line) << run.err;
  // Position and alpha faults share a single line, joined by a semicolon, so the premultiplied
  // cases must count one warning as well.
  EXPECT_EQ(Occurrences(run.err, "warning: "), 1u) << run.err;
  std::set<std::pair<int, int>> expected;
  if (GetParam().positions_non_finite) expected = kPositionFaults;
  if (GetParam().alpha_non_finite) expected.insert(kAlphaFault);
  const FileSamples out = ReadFile(Path(GetParam().output));
  EXPECT_EQ(NonFinitePixels(out), expected);
  // A finite colour could still have the wrong value, so integer outputs are also checked for
  // exact zeros. Alpha is left out, since the premultiplied warning promises 0 for the colours
  // alone.
  if (!GetParam().positions_zero) return;
  for (const auto& [x, y] : kPositionFaults) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(out.samples[(static_cast<std::size_t>(y) * out.width + x) * out.channels + c], 0.0)
          << "pixel (" << x << ", " << y << ") channel " << c;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Filters, MapFaultWarning,
    testing::Values(
        FaultCase{"Bilinear",
                  {},
                  "4 map pixels have a NaN or infinite s or t (3 NaN and 2 infinite values): "
                  "the 4 output pixels at their places come out NaN",
                  true,
                  false},
        FaultCase{"Nearest",
                  {"--filter", "nearest"},
                  "4 map pixels have a NaN or infinite s or t (3 NaN and 2 infinite values): "
                  "the 4 output pixels at their places take the input's edge pixel",
                  false,
                  false},
        FaultCase{"Lanczos6Premultiplied",
                  {"--filter", "lanczos6", "--premultiply"},
                  "4 map pixels have a NaN or infinite s or t (3 NaN and 2 infinite values): "
                  "the 4 output pixels at their places come out with NaN colours; 1 map pixel "
                  "more has a NaN or infinite alpha, which --premultiply carries into the output",
                  true,
                  true},
        // 8 and 16-bit files hold NaN as 0.
        FaultCase{"BilinearInto16BitTiff",
                  {"--type", "uint16"},
                  "4 map pixels have a NaN or infinite s or t (3 NaN and 2 infinite values): "
                  "the 4 output pixels at their places come out 0 (the render gives NaN, which "
                  "the 16-bit output holds as 0)",
                  false,
                  false,
                  "out.tif",
                  true},
        FaultCase{"BicubicPremultipliedInto8BitPng",
                  {"--filter", "bicubic", "--premultiply", "--type", "uint8"},
                  "4 map pixels have a NaN or infinite s or t (3 NaN and 2 infinite values): "
                  "the 4 output pixels at their places come out with colours of 0 (the render "
                  "gives NaN, which the 8-bit output holds as 0); 1 map pixel more has a NaN or "
                  "infinite alpha, which --premultiply carries into the output, where the 8-bit "
                  "output holds a NaN as 0 and an infinity as 0 or full scale",
                  false,
                  false,
                  "out.png",
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// The still map serves three frames but gives one warning. In the sequence, frames 1 and 3 are
// faulty and frame 2 is sound, so two warnings are due.
TEST_F(CliTest, MapFaultsAreReportedOnceForAStillMapAndPerFrameForAMapSequence) {
  WriteFile(*MapWithFaults(), Path("still.exr"), TypeDesc::FLOAT);
  WriteFile(*MapWithFaults(), Path("map.0001.exr"), TypeDesc::FLOAT);
  WriteFile(*MakeMap(8, 6, headless::Depth::k32), Path("map.0002.exr"), TypeDesc::FLOAT);
  WriteFile(*MapWithFaults(), Path("map.0003.exr"), TypeDesc::FLOAT);
  WriteFile(*MakeInput(5, 4, headless::Depth::k32), Path("in.exr"), TypeDesc::FLOAT);

  const ToolResult still = RunTool({"distort", "--map", Path("still.exr"), "--input",
                                    Path("in.exr"), "-o", Path("a.####.exr"), "--frames", "1-3"});
  ASSERT_EQ(still.exit_code, 0) << still.err;
  EXPECT_EQ(Occurrences(still.err, "warning: "), 1u) << still.err;

  const ToolResult sequence =
      RunTool({"distort", "--map", Path("map.####.exr"), "--input", Path("in.exr"), "-o",
               Path("b.####.exr"), "--frames", "1-3"});
  ASSERT_EQ(sequence.exit_code, 0) << sequence.err;
  EXPECT_EQ(Occurrences(sequence.err, "warning: "), 2u) << sequence.err;
  // With the total fixed at two, one match each for frames 1 and 3 leaves no warning for the sound
  // frame 2.
  EXPECT_EQ(Occurrences(sequence.err, "warning: " + Path("map.0001.exr") + ": 4 map pixels"), 1u);
  EXPECT_EQ(Occurrences(sequence.err, "warning: " + Path("map.0003.exr") + ": 4 map pixels"), 1u);
}

// Binary mode keeps the bytes free of newline translation, so comparing two results compares the
// files byte for byte.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names the map in three ways: by its own path, through a symbolic link and by a detour over "..".
// Comparing path strings would catch just the first. Each run must stop with exit code 2 even
// though -y is given.
TEST_F(CliTest, AnOutputThatIsTheMapLeavesTheMapUntouched) {
  WriteFile(*MakeMap(8, 6, headless::Depth::k32), Path("map.exr"), TypeDesc::FLOAT);
  WriteFile(*MakeInput(5, 4, headless::Depth::k32), Path("in.exr"), TypeDesc::FLOAT);
  std::filesystem::create_directory(Path("shots"));
  std::filesystem::create_symlink(Path("map.exr"), Path("shots/lens.exr"));
  const std::string map_before = Contents(Path("map.exr"));

  for (const std::string& output :
       {Path("map.exr"), Path("shots/lens.exr"), Path("shots/../map.exr")}) {
    const ToolResult run = RunTool(
        {"distort", "--map", Path("map.exr"), "--input", Path("in.exr"), "-o", output, "-y"});
    EXPECT_EQ(run.exit_code, 2) << output;
    EXPECT_NE(run.err.find("is the map file " + Path("map.exr")), std::string::npos) << run.err;
  }
  EXPECT_EQ(Contents(Path("map.exr")), map_before);
  // Replacing the link with a new file would leave the map's bytes intact and pass the comparison
  // above, so the link itself is checked too.
  EXPECT_TRUE(std::filesystem::is_symlink(Path("shots/lens.exr")));
}

// The largest and median round trip that invert reports, as it prints them.
std::string ReportedRoundTrip(const std::string& out) {
  // The marker is 22 characters long, hence the offset. Without a match the whole output is
  // returned, so a failed comparison shows what the tool printed.
  const std::size_t at = out.find("round trip over them: ");
  return at == std::string::npos ? out : out.substr(at + 22);
}

// Must match the tool's own wording, two significant digits and final newline, because the
// comparison is between texts: 0.01234 becomes "0.012".
std::string RoundTripText(const pelliwog::RoundTrip& trip) {
  char text[96];
  std::snprintf(text, sizeof text, "largest %.2g px, median %.2g px\n", trip.max_px,
                trip.median_px);
  return text;
}

// The inverse is read back from disk before it is measured, so the expected figures include the
// rounding of the storage type. A report made from the inverse before it was stored could differ
// from them.
TEST_F(CliTest, InvertReportsTheRoundTripOfTheFileItStores) {
  ASSERT_EQ(
      RunTool({"lensmap", "--size", "160x90", "--k1", "0.1", "-o", Path("lens.exr")}).exit_code, 0);
  const pelliwog::StMap forward = pelliwog::ReadMap(Path("lens.exr"));
  // Gathers the distinct texts. Three are required at the end, so the check fails if two storage
  // types give the same figures and the test could no longer tell them apart.
  std::set<std::string> reports;
  // OpenEXR stores no 16-bit integers: that inverse goes to a TIFF file.
  for (const std::string type : {"float", "half", "uint16"}) {
    SCOPED_TRACE(type);
    const std::string inverse = Path("inverse_" + type + (type == "uint16" ? ".tif" : ".exr"));
    const ToolResult run = RunTool({"invert", Path("lens.exr"), "--type", type, "-o", inverse});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string reread =
        RoundTripText(pelliwog::MeasureRoundTrip(forward, pelliwog::ReadMap(inverse)));
    EXPECT_EQ(ReportedRoundTrip(run.out), reread);
    reports.insert(reread);
  }
  // Half floats and 16 bits round the inverse each in their own way.
  EXPECT_EQ(reports.size(), 3u);
}

}  // namespace
}  // namespace pelliwog_test
