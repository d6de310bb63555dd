// Sequences: frame patterns, stills used for every frame, existing outputs, steps, resuming a
// re-queued range, frames that fail alone (missing, empty or damaged, the first included) and
// multi-part maps, and output compression.
#include <Imath/half.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "CliTestSupport.h"
#include "ToolRunner.h"

namespace pelliwog_test {
namespace {

using OIIO::TypeDesc;
using SequenceTest = CliTest;

// The map and the input differ in size, and an output takes the map's size: the overwrite test
// below compares an output's width with kMapWidth. An output sized after the input would come out
// 17 wide instead of 21.
constexpr int kMapWidth = 21, kMapHeight = 13;
constexpr int kInputWidth = 17, kInputHeight = 11;

// Builds the name that a "####" or "%04d" pattern gives for a frame: Numbered("out", 3, ".exr") is
// "out.0003.exr". The buffer has room for the dot, the longest int (11 characters with its sign)
// and the terminating zero.
std::string Numbered(const std::string& stem, int frame, const std::string& extension) {
  char digits[16];
  std::snprintf(digits, sizeof digits, ".%04d", frame);
  return stem + digits + extension;
}

TEST_F(SequenceTest, RendersEveryFrameThroughAStillMap) {
  auto map = MakeMap(kMapWidth, kMapHeight, headless::Depth::k32);
  WriteFile(*map, Path("map.exr"), TypeDesc::FLOAT);
  // The frame number is handed to MakeInput here and again where the expected image is built, so
  // the two loops must use the same numbers, sizes and depth.
  for (int frame = 1001; frame <= 1003; ++frame) {
    WriteFile(*MakeInput(kInputWidth, kInputHeight, headless::Depth::k32, frame),
              Path(Numbered("plate", frame, ".exr")), TypeDesc::FLOAT);
  }
  // The input pattern is written with "####" and the output pattern with "%04d". Both mean four
  // digits, so Numbered finds the files of either.
  const ToolResult run =
      RunTool({"distort", "--map", Path("map.exr"), "--input", Path("plate.####.exr"), "-o",
               Path("out.%04d.exr"), "--frames", "1001-1003"});
  ASSERT_EQ(run.exit_code, 0) << run.err;

  for (int frame = 1001; frame <= 1003; ++frame) {
    auto input = MakeInput(kInputWidth, kInputHeight, headless::Depth::k32, frame);
    const auto expected = Reference(EffectSettings{}, *map, input.get());
    // The expected samples come from rendering the in-memory map and input through Reference, not
    // from a stored image, so nothing has to be regenerated when the test sizes change.
    EXPECT_TRUE(
        SameSamples(ReadFile(Path(Numbered("out", frame, ".exr"))), ExpectedSamples(*expected)))
        << "frame " << frame;
  }
  // Not a terminal: one plain line per frame, then the timing line on stdout.
  EXPECT_NE(run.err.find("frame 3/3 written: " + Path("out.1003.exr")), std::string::npos)
      << run.err;
  // rfind with position 0 can match at the very start and nowhere else, which makes it a "starts
  // with" check. The rest of the line holds timings that differ from run to run.
  EXPECT_EQ(run.out.rfind("3 frames written, 0 skipped, 0 failed in ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find(" frames/s (render alone "), std::string::npos) << run.out;
}

TEST_F(SequenceTest, TakesAMapPerFrameWhenTheMapIsASequence) {
  auto input = MakeInput(kInputWidth, kInputHeight, headless::Depth::k16);
  WriteFile(*input, Path("still.tif"), TypeDesc::UINT16);
  // The maps are 21 + 7 = 28 and 21 + 8 = 29 pixels wide. Rendering both frames through one map
  // would therefore give one of the outputs the wrong size.
  for (int frame = 7; frame <= 8; ++frame) {
    // Each frame's map differs in size, so each frame's output does too.
    WriteFile(*MakeMap(kMapWidth + frame, kMapHeight, headless::Depth::k16),
              Path("map." + std::to_string(frame) + ".tif"), TypeDesc::UINT16);
  }
  // Three ways of naming files meet here: "%d" without padding gives map.7.tif, "##" pads to two
  // digits and gives out.07.tif, and still.tif has no pattern, so both frames read it.
  const ToolResult run =
      RunTool({"distort", "--map", Path("map.%d.tif"), "--input", Path("still.tif"), "-o",
               Path("out.##.tif"), "--frames", "7-8", "--depth", "16"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (int frame = 7; frame <= 8; ++frame) {
    auto map = MakeMap(kMapWidth + frame, kMapHeight, headless::Depth::k16);
    const auto expected = Reference(EffectSettings{}, *map, input.get());
    EXPECT_TRUE(SameSamples(ReadFile(Path("out.0" + std::to_string(frame) + ".tif")),
                            ExpectedSamples(*expected)))
        << "frame " << frame;
  }
}

TEST_F(SequenceTest, ExistingOutputFrameIsRefusedBeforeRenderingAndKept) {
  WriteFile(*MakeMap(kMapWidth, kMapHeight, headless::Depth::k8), Path("map.tif"), TypeDesc::UINT8);
  WriteFile(*MakeInput(kInputWidth, kInputHeight, headless::Depth::k8), Path("in.tif"),
            TypeDesc::UINT8);
  // The occupied name belongs to the second frame. A run that looked at each output just before
  // rendering it would already have written frame 1 when it stopped.
  std::ofstream(Path("out.0002.tif")) << "someone's work";
  const std::vector<std::string> args = {"distort",      "--map", Path("map.tif"),      "--input",
                                         Path("in.tif"), "-o",    Path("out.####.tif"), "--frames",
                                         "1-2"};
  const ToolResult refused = RunTool(args);
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err, "pelliwog: error: " + Path("out.0002.tif") +
                             ": file exists (use --overwrite or --skip-existing)\n");
  // The whole folder is compared, so the absence of out.0001.tif shows that the refusal came
  // before the first frame was written.
  EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"in.tif", "map.tif", "out.0002.tif"}));

  std::vector<std::string> overwrite = args;
  overwrite.push_back("-y");
  ASSERT_EQ(RunTool(overwrite).exit_code, 0);
  // The placeholder was plain text with no image size. Reading a width of 21 from the file means
  // that a rendered frame has replaced it.
  EXPECT_EQ(ReadFile(Path("out.0002.tif")).width, kMapWidth);
  EXPECT_EQ(FilesInFolder(),
            (std::vector<std::string>{"in.tif", "map.tif", "out.0001.tif", "out.0002.tif"}));
}

// A still float map and input frames 1 to 5, and a run over them into out.####.exr.
class FarmSequence : public CliTest {
 protected:
  // GoogleTest calls the most derived SetUp and no other, so the base version has to be called by
  // hand, and first, before files are written to the test's folder.
  void SetUp() override {
    CliTest::SetUp();
    WriteFile(*MakeMap(kMapWidth, kMapHeight, headless::Depth::k32), Path("map.exr"),
              TypeDesc::FLOAT);
    for (int frame = 1; frame <= 5; ++frame) {
      WriteFile(*MakeInput(kInputWidth, kInputHeight, headless::Depth::k32, frame),
                Path(Numbered("in", frame, ".exr")), TypeDesc::FLOAT);
    }
  }

  // Extra options go after the fixed ones, and the result is returned unchecked so that tests can
  // also look at failing runs. Outputs stay in the folder between calls within one test; the tests
  // that resume a range build on that.
  ToolResult Render(const std::string& frames, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"distort",
                                     "--map",
                                     Path("map.exr"),
                                     "--input",
                                     Path("in.####.exr"),
                                     "-o",
                                     Path("out.####.exr"),
                                     "--frames",
                                     frames};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTool(args);
  }

  // The module's render of frame `frame`.
  std::vector<double> Expected(int frame) {
    // Map and input are built again with the sizes, depth and frame number that SetUp uses. A
    // change to one of the two places has to be made in the other as well, or every comparison
    // fails.
    auto map = MakeMap(kMapWidth, kMapHeight, headless::Depth::k32);
    auto input = MakeInput(kInputWidth, kInputHeight, headless::Depth::k32, frame);
    return ExpectedSamples(*Reference(EffectSettings{}, *map, input.get()));
  }

  std::string Out(int frame) const { return Path(Numbered("out", frame, ".exr")); }
};

TEST_F(FarmSequence, RendersEveryStepthFrame) {
  // A step of 2 from frame 1 selects 1, 3 and 5. Frames 2 and 4 have inputs on disk too, so their
  // missing outputs below are due to the step alone.
  const ToolResult run = Render("1-5x2");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (int frame : {1, 3, 5}) {
    EXPECT_TRUE(SameSamples(ReadFile(Out(frame)), Expected(frame))) << frame;
  }
  EXPECT_FALSE(std::filesystem::exists(Out(2)));
  EXPECT_FALSE(std::filesystem::exists(Out(4)));
  EXPECT_EQ(run.out.rfind("3 frames written, 0 skipped, 0 failed in ", 0), 0u) << run.out;
}

TEST_F(FarmSequence, SkipExistingKeepsCompleteFramesAndRedoesTheRest) {
  // Frames 1 to 4 are rendered first and frame 5 is left out, so the resumed run over 1-5 also
  // meets a frame that was not attempted before.
  ASSERT_EQ(Render("1-4").exit_code, 0);
  // A re-queued chunk finds frame 2 gone, frame 3 cut short and frames 1 and 4 whole (frame 4
  // standing in for someone's work: it must be kept as it is).
  std::filesystem::remove(Out(2));
  // Half of the file remains, so the name still exists and the beginning is genuine. A check that
  // the file exists, or has a non-zero size, would take it for finished.
  std::filesystem::resize_file(Out(3), std::filesystem::file_size(Out(3)) / 2);
  // Frame 4 becomes a whole, readable file that holds frame 1's picture. If it were rendered
  // again, its samples would turn into frame 4's, which the last comparison of this run would
  // notice.
  std::filesystem::copy_file(Out(1), Out(4), std::filesystem::copy_options::overwrite_existing);

  const ToolResult run = Render("1-5", {"--skip-existing"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The counts follow from the preparation: frames 2 (gone), 3 (cut short) and 5 (not yet
  // rendered) are written, while 1 and 4 are skipped.
  EXPECT_EQ(run.out.rfind("3 frames written, 2 skipped, 0 failed in ", 0), 0u) << run.out;
  EXPECT_NE(run.err.find("pelliwog: note: " + Out(3) + ": incomplete; rendering the frame again"),
            std::string::npos)
      << run.err;
  for (int frame : {1, 2, 3, 5}) {
    EXPECT_TRUE(SameSamples(ReadFile(Out(frame)), Expected(frame))) << frame;
  }
  // Frame 4 is compared with the image expected for frame 1: skipping goes by whether a file is
  // complete, not by whether its picture is the one this run would make.
  EXPECT_TRUE(SameSamples(ReadFile(Out(4)), Expected(1)));

  // Queued once more, the chunk has nothing left to do.
  const ToolResult again = Render("1-5", {"--skip-existing"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(again.out.rfind("0 frames written, 5 skipped, 0 failed in ", 0), 0u) << again.out;
}

TEST_F(FarmSequence, SkipExistingRendersAgainAFrameDamagedInItsMiddle) {
  // One row a chunk (zips), so that garbage over the middle of frame 2's pixel data breaks a middle
  // row while its header and its last row still read.
  ASSERT_EQ(Render("1-2", {"--compression", "zips"}).exit_code, 0);
  {
    // Opening for both reading and writing keeps the existing bytes; opening for writing alone
    // would empty the file. The enclosing block closes the stream, and so flushes it, before the
    // tool reads the file.
    std::fstream file(Out(2), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(std::filesystem::file_size(Out(2)) / 2));
    // The 64 bytes replace others in place, so the file keeps its size. The damage shows when the
    // pixel data is decoded, not in the file's length.
    file << std::string(64, '\xA5');
  }

  const ToolResult run = Render("1-2", {"--skip-existing", "--compression", "zips"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.rfind("1 frame written, 1 skipped, 0 failed in ", 0), 0u) << run.out;
  EXPECT_TRUE(SameSamples(ReadFile(Out(2)), Expected(2)));
}

TEST_F(FarmSequence, AFrameThatFailsIsReportedAndTheRestRender) {
  // The name still exists, but its content is no image, so frame 2 fails on reading rather than as
  // a missing file.
  std::ofstream(Path("in.0002.exr"), std::ios::trunc) << "not an image";
  const ToolResult run = Render("1-3");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("pelliwog: error: " + Path("in.0002.exr") + ": cannot read"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out.rfind("2 frames written, 0 skipped, 1 failed in ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("); failed: 2\n"), std::string::npos) << run.out;
  // Frame 3 comes after the broken one in the range, so its correct output shows that the run went
  // on past the failure.
  EXPECT_TRUE(SameSamples(ReadFile(Out(3)), Expected(3)));
  EXPECT_FALSE(std::filesystem::exists(Out(2)));
}

// --- One frame's fault is that frame's ----------------------------------------------------------

struct FrameFault {
  // Name becomes the test's name, so it must be unique within the suite and consist of letters,
  // digits and underscores.
  const char* name;
  int frame;
  // A plain function pointer is enough, as the damaging functions below keep no state. Each gets
  // the full path of one input file.
  void (*damage)(const std::string& path);
  std::string message;  // after "PATH: "
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// messages, instead of the raw bytes of the struct.
void PrintTo(const FrameFault& c, std::ostream* os) { *os << c.name; }

void Remove(const std::string& path) { std::filesystem::remove(path); }
void Empty(const std::string& path) { std::filesystem::resize_file(path, 0); }
void Garble(const std::string& path) { std::ofstream(path, std::ios::trunc) << "not an image"; }
// Keeps the first two thirds: a file of 900 bytes is cut to 600. Multiplying before dividing
// avoids the integer result 2 / 3 == 0, which would empty the file.
void CutShort(const std::string& path) {
  std::filesystem::resize_file(path, std::filesystem::file_size(path) * 2 / 3);
}

class OneFramesFault : public FarmSequence, public testing::WithParamInterface<FrameFault> {
 protected:
  // Reads the file afresh on each call. If there is no report the result is an empty string, so
  // the searches in it fail as ordinary expectations.
  std::string Report() const {
    std::ifstream stream(Path("report.json"));
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }
};

TEST_P(OneFramesFault, FailsThatFrameAloneAndTheOthersAreWritten) {
  const FrameFault& fault = GetParam();
  const std::string input = Path(Numbered("in", fault.frame, ".exr"));
  fault.damage(input);
  const ToolResult run = Render("1-5", {"--report", Path("report.json")});
  EXPECT_EQ(run.exit_code, 1);
  // The same text is looked for on stderr and inside the JSON report. The path is searched for as
  // it stands, so the folder's path must hold no quote or backslash, which JSON would escape.
  const std::string error = input + ": " + fault.message;
  EXPECT_NE(run.err.find("pelliwog: error: " + error), std::string::npos) << run.err;
  EXPECT_EQ(run.out.rfind("4 frames written, 0 skipped, 1 failed in ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("; failed: " + std::to_string(fault.frame) + "\n"), std::string::npos)
      << run.out;
  EXPECT_NE(Report().find("\"failed\": [{\"frame\": " + std::to_string(fault.frame) +
                          ", \"message\": \"" + error),
            std::string::npos)
      << Report();
  // A frame's fault is listed under "failed" and leaves the run-wide "error" null, yet the exit
  // code is still 1.
  EXPECT_NE(Report().find("\"error\": null,\n \"exit_code\": 1}"), std::string::npos);
  for (int frame = 1; frame <= 5; ++frame) {
    if (frame == fault.frame) {
      EXPECT_FALSE(std::filesystem::exists(Out(frame)));
    } else {
      EXPECT_TRUE(SameSamples(ReadFile(Out(frame)), Expected(frame))) << frame;
    }
  }
  // Remove takes the input away, while the other kinds of damage leave a file under its name. The
  // folder then holds the map, the inputs, four outputs and the report: 10 files after Remove, 11
  // otherwise.
  const std::size_t inputs = std::filesystem::exists(input) ? 5 : 4;
  EXPECT_EQ(FilesInFolder().size(), 1 + inputs + 4 + 1) << "no temporary file is left";
}

// The faults sit on the first, a middle and the last frame of 1-5. A missing file has a message of
// its own; empty, garbled and shortened files share "cannot read".
INSTANTIATE_TEST_SUITE_P(
    Inputs, OneFramesFault,
    testing::Values(FrameFault{"MissingFirstFrame", 1, Remove, "input frame 1 is missing"},
                    FrameFault{"EmptyFirstFrame", 1, Empty, "cannot read"},
                    FrameFault{"DamagedFirstFrame", 1, Garble, "cannot read"},
                    FrameFault{"FirstFrameCutShort", 1, CutShort, "cannot read"},
                    FrameFault{"MissingMiddleFrame", 3, Remove, "input frame 3 is missing"},
                    FrameFault{"LastFrameCutShort", 5, CutShort, "cannot read"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FarmSequence, ARunWhoseFramesAllFailToReadStopsAtOnceWithOneError) {
  for (int frame = 1; frame <= 5; ++frame) Remove(Path(Numbered("in", frame, ".exr")));
  const ToolResult run = Render("1-5");
  EXPECT_EQ(run.exit_code, 1);
  // With all five inputs gone, one line names the first frame and counts the remaining 5 - 1 = 4,
  // rather than giving an error for each.
  EXPECT_EQ(run.err, "pelliwog: error: " + Path("in.0001.exr") +
                         ": input frame 1 is missing; no frame can be rendered: the other 4 "
                         "frames fail to read too\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"map.exr"}));
}

// A two-part OpenEXR file whose first part is a sound map.
void WriteTwoPartMap(const std::string& path) {
  // The first part has the four channels of a map and the second has one, so each part needs its
  // own spec.
  OIIO::ImageSpec parts[2] = {OIIO::ImageSpec(kMapWidth, kMapHeight, 4, TypeDesc::FLOAT),
                              OIIO::ImageSpec(kMapWidth, kMapHeight, 1, TypeDesc::FLOAT)};
  parts[1].channelnames = {"Z"};
  const auto map = MakeMap(kMapWidth, kMapHeight, headless::Depth::k32);
  const std::vector<double> rgba = ExpectedSamples(*map);
  // ExpectedSamples returns doubles. They are narrowed to float here because write_image is told
  // that its buffer holds FLOAT, and it reads the memory as such.
  const std::vector<float> first(rgba.begin(), rgba.end());
  const std::vector<float> z(kMapWidth * kMapHeight, 1.0f);
  auto out = OIIO::ImageOutput::create(path);
  // Both specs are passed on opening, since a multi-part OpenEXR file stores all its headers ahead
  // of the pixel data. A failing ASSERT leaves this helper but not the test that called it.
  ASSERT_TRUE(out && out->open(path, 2, parts)) << OIIO::geterror();
  ASSERT_TRUE(out->write_image(TypeDesc::FLOAT, first.data()));
  ASSERT_TRUE(out->open(path, parts[1], OIIO::ImageOutput::AppendSubimage));
  ASSERT_TRUE(out->write_image(TypeDesc::FLOAT, z.data()));
  ASSERT_TRUE(out->close());
}

TEST_F(FarmSequence, AMultiPartMapIsRefusedLikeAMultiPartPlate) {
  WriteTwoPartMap(Path("two_parts.exr"));
  const ToolResult still =
      RunTool({"distort", "--map", Path("two_parts.exr"), "--input", Path("in.####.exr"), "-o",
               Path("out.####.exr"), "--frames", "1-2"});
  EXPECT_EQ(still.exit_code, 1);
  EXPECT_EQ(still.err, "pelliwog: error: " + Path("two_parts.exr") +
                           ": files of 2 parts (or subimages) are not supported; write the map "
                           "as one part\n");
  EXPECT_FALSE(std::filesystem::exists(Out(1)));

  // In a map sequence, a missing and a two-part map frame fail alone.
  WriteTwoPartMap(Path("map.0002.exr"));
  // Frame 3 is the one frame with a usable map. It is a copy of map.exr, which is why Expected(3),
  // built for the still map, applies to it.
  std::filesystem::copy_file(Path("map.exr"), Path("map.0003.exr"));
  const ToolResult sequence =
      RunTool({"distort", "--map", Path("map.####.exr"), "--input", Path("in.####.exr"), "-o",
               Path("out.####.exr"), "--frames", "1-3"});
  EXPECT_EQ(sequence.exit_code, 1);
  EXPECT_NE(sequence.err.find(Path("map.0001.exr") + ": map frame 1 is missing"), std::string::npos)
      << sequence.err;
  EXPECT_NE(sequence.err.find(Path("map.0002.exr") + ": files of 2 parts"), std::string::npos)
      << sequence.err;
  EXPECT_NE(sequence.out.find("; failed: 1, 2\n"), std::string::npos) << sequence.out;
  EXPECT_TRUE(SameSamples(ReadFile(Out(3)), Expected(3)));
}

TEST_F(FarmSequence, CompressesAsAskedOrAsTheInputAndWritesHalfFloats) {
  auto compression = [](const std::string& path) {
    auto in = OIIO::ImageInput::open(path);
    return in ? in->spec().get_string_attribute("compression") : "unreadable";
  };
  // OpenImageIO writes zip by default: the inputs here are zip, so the outputs follow them.
  ASSERT_EQ(compression(Path("in.0001.exr")), "zip");
  ASSERT_EQ(Render("1").exit_code, 0);
  EXPECT_EQ(compression(Out(1)), "zip");

  // Frame 2 is used because out.0001.exr now exists, and rendering frame 1 again without
  // --overwrite would be refused.
  const ToolResult run = Render("2", {"--compression", "piz", "--half"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(compression(Out(2)), "piz");
  const FileSamples half = ReadFile(Out(2));
  EXPECT_EQ(half.type, TypeDesc::HALF);
  const std::vector<double> expected = Expected(2);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The expected value is rounded to float and then to half, in that order, and widened back.
    // Each half is exactly representable as a float, so the comparison can be exact.
    EXPECT_EQ(half.samples[i], static_cast<float>(Imath::half(static_cast<float>(expected[i]))))
        << i;
  }
}

}  // namespace
}  // namespace pelliwog_test
