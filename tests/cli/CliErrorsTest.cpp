// Every failure a user can meet: one line on stderr naming the file or option and the reason,
// exit code 2 for a malformed command line and 1 for the rest, and no output file left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CliTestSupport.h"
#include "ToolRunner.h"

namespace pelliwog_test {
namespace {

using OIIO::TypeDesc;

// One row of the tables below. The test expands "@" in args, environment and message alike, so a
// row can name files in a folder whose path is known only at run time. Rows are written as
// aggregates, so the order of the fields matters to every table.
struct ErrorCase {
  // Becomes the last part of the test's name through the lambda that closes each table, so it may
  // hold only letters, digits and underscores and must be unique within its table.
  const char* name;
  // Arguments; "@name" stands for the file `name` in the test's folder.
  std::vector<std::string> args;
  // 2 throughout the CommandLine table, 1 throughout Files and Module.
  int exit_code;
  // Searched for as a substring, so a row may quote just the telling start of a long message, as
  // "@folder.exr: is a folder" does.
  std::string message;  // expected within the error line, with the same "@" substitution
  // NAME=value entries for the tool's process. The default lets a row stop after message.
  Environment environment = {};
};

// Gives each case the same set of good, broken and awkward files, made afresh in SetUp, so that a
// row needs nothing but its arguments and the expected answer.
class ToolErrors : public CliTest, public testing::WithParamInterface<ErrorCase> {
 protected:
  // Everything made here is already present when the test takes its first folder listing, so only
  // files that the tool adds or removes show up as a difference. A new fixture file must not take
  // a name that some row uses as a missing file or as an output expected to be new, such as
  // nothere.exr or out.exr.
  void SetUp() override {
    CliTest::SetUp();
    // The map is 8x6 and the input 5x4. The sizes differ on purpose for PixelFilesOfTwoSizes,
    // whose message quotes both, so changing either means changing that row.
    WriteFile(*MakeMap(8, 6, headless::Depth::k32), Path("map.exr"), TypeDesc::FLOAT);
    WriteFile(*MakeInput(5, 4, headless::Depth::k32), Path("in.exr"), TypeDesc::FLOAT);
    WriteGrey(Path("grey.exr"));
    // A known extension with contents that are no image, which fails on reading; notes.xyz below
    // has an unknown extension as well. Each stream is a temporary, so the text is flushed and the
    // file closed at the end of its statement, before the tool can run.
    std::ofstream(Path("garbage.exr")) << "not an image";
    std::ofstream(Path("notes.xyz")) << "not an image either";
    // Stands in the way of ExistingOutput and ExistingBlankOutput, and also serves as a plain file
    // used where a folder is needed in FileAsOutputFolder.
    std::ofstream(Path("existing.exr")) << "keep me";
    // A folder with an image file's name: the extension looks right, so the refusal has to come
    // from what stands at the path.
    std::filesystem::create_directory(Path("folder.exr"));
    // Lets the rows reach one file by two names, with the link given as the output in one and as
    // the map in another. Comparing path strings would miss both.
    std::filesystem::create_symlink(Path("map.exr"), Path("link.exr"));
    // Fits the pattern m.####.exr at frame 2 only. With --frames 1-3, frame 1 is harmless and
    // frame 2 would land on the map, so the tool has to compare each frame's path and not just the
    // first.
    std::filesystem::copy_file(Path("map.exr"), Path("m.0002.exr"));
  }

  // Writes a one-channel image of the map's size, for the rows about missing red and green
  // channels. It returns void because the ASSERT macros need that; a failed one leaves only this
  // function, and SetUp goes on with the failure recorded.
  static void WriteGrey(const std::string& path) {
    // 48 values, one for each pixel of the 8x6 single channel that the spec below declares;
    // write_image reads that many, so the two sizes must change together.
    const std::vector<float> pixels(8 * 6, 0.5f);
    auto out = OIIO::ImageOutput::create(path);
    ASSERT_TRUE(out->open(path, OIIO::ImageSpec(8, 6, 1, TypeDesc::FLOAT)));
    ASSERT_TRUE(out->write_image(TypeDesc::FLOAT, pixels.data()));
    ASSERT_TRUE(out->close());
  }

  // Replaces each "@name" by Path(name) and copies other characters as they are. In
  // "@missing/l.exr: folder @missing/ does not exist" the first name ends at the colon and the
  // second at the space, giving Path("missing/l.exr") and Path("missing/") with its slash kept.
  std::string Expand(const std::string& text) const {
    std::string expanded;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '@') {
        expanded += text[i];
        continue;
      }
      // A name runs to a space, colon, equals sign or the end of the text. Quotes and semicolons
      // do not end it: in "argument '@in.exr'" the name passed on is "in.exr" with the closing
      // quote attached, which works as long as Path leaves the end of its argument alone.
      std::size_t end = i + 1;
      while (end < text.size() && text[end] != ' ' && text[end] != ':' && text[end] != '=') ++end;
      expanded += Path(text.substr(i + 1, end - i - 1));
      // Steps back by one because the loop's ++i follows; the character that ended the name is
      // then copied as ordinary text, or starts the next name if it is itself looked at as one.
      i = end - 1;
    }
    return expanded;
  }
};

// Runs the tool once for a row and checks its exit code, the shape and content of its error
// output, and the folder. The checks are EXPECTs, so one run reports every mismatch, each with the
// tool's own stderr where that helps.
TEST_P(ToolErrors, ExplainInOneLineAndWriteNothing) {
  const std::vector<std::string> before = FilesInFolder();
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(Expand(arg));
  Environment environment;
  for (const std::string& entry : GetParam().environment) environment.push_back(Expand(entry));

  const ToolResult run = RunTool(args, environment);
  EXPECT_EQ(run.exit_code, GetParam().exit_code) << run.err;
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // prefix.
  EXPECT_EQ(run.err.rfind("pelliwog: error: ", 0), 0u) << run.err;
  // The first newline must also be the last character, which means exactly one line. Empty output
  // would pass here, since npos equals 0 - 1 in size_t, but the prefix check above fails on it.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_NE(run.err.find(Expand(GetParam().message)), std::string::npos) << run.err;
  // The whole listing is compared, so a leftover temporary file fails the test just as a finished
  // output does.
  EXPECT_EQ(FilesInFolder(), before);
}

// A valid command but for its output. The rows add their own -o, so that each has a single thing
// wrong with it. The "@" names stay unexpanded until the test runs.
const std::vector<std::string> kDistort = {"distort", "--map", "@map.exr", "--input", "@in.exr"};

// Puts the common arguments in front of a row's own: Distort({"-o", "@out.exr"}) gives distort
// --map @map.exr --input @in.exr -o @out.exr. The list is taken by value, so it can be extended in
// place.
std::vector<std::string> Distort(std::vector<std::string> extra) {
  extra.insert(extra.begin(), kDistort.begin(), kDistort.end());
  return extra;
}

// Misuse that ends with exit code 2. The rows where the output is also a source pass -y or
// --skip-existing, so the plain "file exists" refusal cannot be what stops them. In
// OutputFrameIsTheMapFrame the two patterns are spelled differently, #### and %04d, yet both give
// m.0002.exr for frame 2.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ToolErrors,
    testing::Values(
        ErrorCase{"UnknownCommand", {"frobnicate"}, 2, "unknown command 'frobnicate'"},
        ErrorCase{"UnknownOption", Distort({"-o", "@out.exr", "--bogus"}), 2,
                  "distort: unknown option --bogus"},
        ErrorCase{"MissingOption",
                  {"distort", "--map", "@map.exr", "-o", "@out.exr"},
                  2,
                  "distort: --input is required"},
        ErrorCase{"MalformedFrameRange", Distort({"-o", "@out.####.exr", "--frames", "10-1"}), 2,
                  "--frames '10-1': expected FIRST-LAST"},
        ErrorCase{"RangeWithoutOutputPattern", Distort({"-o", "@out.exr", "--frames", "1-3"}), 2,
                  "needs a frame number (#### or %04d) to hold 3 frames"},
        ErrorCase{"PatternWithoutRange", Distort({"-o", "@out.####.exr"}), 2, "--frames is needed"},
        ErrorCase{"MalformedSize",
                  {"blank", "--size", "0x10", "-o", "@b.exr"},
                  2,
                  "--size '0x10': expected WIDTHxHEIGHT"},
        ErrorCase{"SizeAndLike",
                  {"blank", "--size", "4x4", "--like", "@map.exr", "-o", "@b.exr"},
                  2,
                  "blank: give either --size or --like"},
        ErrorCase{"MalformedFilter", Distort({"-o", "@out.exr", "--filter", "cubic"}), 2,
                  "--filter 'cubic': expected one of nearest, bilinear, bicubic, lanczos6"},
        ErrorCase{"MalformedThreads", Distort({"-o", "@out.exr", "--threads", "0"}), 2,
                  "--threads '0'"},
        ErrorCase{"MalformedCoefficient",
                  {"lensmap", "--size", "4x4", "--k1", "abc", "-o", "@l.exr"},
                  2,
                  "--k1 'abc': expected a decimal number"},
        ErrorCase{"InspectWithoutMap", {"inspect", "--json"}, 2, "inspect: give the MAP"},
        ErrorCase{"InspectTwoMaps",
                  {"inspect", "@map.exr", "@in.exr"},
                  2,
                  "inspect: unexpected argument '@in.exr'"},
        ErrorCase{"ConvertTwoFilesWithoutPixels",
                  {"convert", "@map.exr", "@in.exr", "-o", "@c.exr"},
                  2,
                  "two input files are for --from-pixels X_FILE Y_FILE"},
        ErrorCase{"ConvertBothWays",
                  {"convert", "--from-pixels", "@map.exr", "--to-pixels", "-o", "@c.exr"},
                  2,
                  "--from-pixels and --to-pixels cannot be used together"},
        ErrorCase{"ConvertToEightBits",
                  {"convert", "@map.exr", "--type", "uint8", "-o", "@c.exr"},
                  2,
                  "--type 'uint8': expected one of float, half, uint16"},
        ErrorCase{"InvertWithoutOutput", {"invert", "@map.exr"}, 2, "invert: --output is required"},
        ErrorCase{"CompressionOfPng", Distort({"-o", "@out.png", "--compression", "zip"}), 2,
                  "--compression applies to OpenEXR and TIFF outputs"},
        ErrorCase{"UnknownCompression", Distort({"-o", "@out.exr", "--compression", "lzw"}), 2,
                  "--compression 'lzw': expected one of none, rle"},
        ErrorCase{"HalfBelowFloat", Distort({"-o", "@out.tif", "--half", "--depth", "16"}), 2,
                  "distort: --half needs --depth 32"},
        ErrorCase{"FrameStepWithoutRange", Distort({"-o", "@out.####.exr", "--frames", "5x2"}), 2,
                  "--frames '5x2': expected FIRST-LAST"},
        ErrorCase{"OutputIsTheMap", Distort({"-o", "@map.exr", "-y"}), 2,
                  "--output @map.exr is the map file @map.exr; writing it would destroy the map"},
        ErrorCase{"OutputIsTheInput", Distort({"-o", "@in.exr", "--skip-existing"}), 2,
                  "--output @in.exr is the input file @in.exr"},
        ErrorCase{"OutputLinksToTheMap", Distort({"-o", "@link.exr", "-y"}), 2,
                  "--output @link.exr is the map file @map.exr"},
        ErrorCase{"MapLinksToTheOutput",
                  {"distort", "--map", "@link.exr", "--input", "@in.exr", "-o", "@map.exr", "-y"},
                  2,
                  "--output @map.exr is the map file @link.exr"},
        ErrorCase{"OutputFrameIsTheStillMap",
                  {"distort", "--map", "@m.0002.exr", "--input", "@in.exr", "-o", "@m.####.exr",
                   "--frames", "1-3", "-y"},
                  2,
                  "--output @m.0002.exr is the map file @m.0002.exr"},
        ErrorCase{"OutputFrameIsTheMapFrame",
                  {"distort", "--map", "@m.####.exr", "--input", "@in.exr", "-o", "@m.%04d.exr",
                   "--frames", "2", "-y"},
                  2,
                  "--output @m.0002.exr is the map file @m.0002.exr"},
        ErrorCase{"SkipAndOverwrite", Distort({"-o", "@out.exr", "--skip-existing", "-y"}), 2,
                  "--overwrite and --skip-existing cannot be used together"}),
    [](const auto& info) { return std::string(info.param.name); });

// Well-formed command lines that fail on what the files, folders or formats turn out to be, with
// exit code 1. The folder rows cover every command that writes an image, and several give -y to
// show that permission to overwrite does not get past a missing folder or a folder in the file's
// place.
INSTANTIATE_TEST_SUITE_P(
    Files, ToolErrors,
    testing::Values(
        ErrorCase{"MissingMap",
                  {"distort", "--map", "@nothere.exr", "--input", "@in.exr", "-o", "@out.exr"},
                  1,
                  "@nothere.exr: map is missing"},
        ErrorCase{"MissingLikeFile",
                  {"blank", "--like", "@nothere.exr", "-o", "@b.exr"},
                  1,
                  "@nothere.exr: no such file"},
        ErrorCase{"UnreadableInput",
                  {"distort", "--map", "@map.exr", "--input", "@garbage.exr", "-o", "@out.exr"},
                  1,
                  "@garbage.exr: cannot read"},
        ErrorCase{"UnknownInputFormat",
                  {"distort", "--map", "@map.exr", "--input", "@notes.xyz", "-o", "@out.exr"},
                  1,
                  "@notes.xyz: cannot read"},
        ErrorCase{"UnknownOutputFormat", Distort({"-o", "@out.xyz"}), 1,
                  "@out.xyz: unknown image format"},
        ErrorCase{"OneChannelMap",
                  {"distort", "--map", "@grey.exr", "--input", "@in.exr", "-o", "@out.exr"},
                  1,
                  "@grey.exr: a map needs red and green channels, but the file has 1 channel"},
        ErrorCase{"FloatIntoPng", Distort({"-o", "@out.png"}), 1,
                  "@out.png: PNG files cannot hold the plate's 32-bit float values without "
                  "clipping them to 0-1"},
        ErrorCase{"SixteenBitsIntoOpenExr", Distort({"--type", "uint16", "-o", "@out.exr"}), 1,
                  "@out.exr: OpenEXR files cannot store 16-bit pixels"},
        ErrorCase{"SixteenBitsIntoJpeg", Distort({"--type", "uint16", "-o", "@out.jpg"}), 1,
                  "@out.jpg: JPEG files cannot store 16-bit pixels"},
        ErrorCase{"FloatLensMapIntoPng",
                  {"lensmap", "--size", "4x4", "--k1", "0.1", "-o", "@l.png"},
                  1,
                  "@l.png: PNG files cannot store 32-bit float pixels"},
        ErrorCase{"ExistingOutput", Distort({"-o", "@existing.exr"}), 1,
                  "@existing.exr: file exists (use --overwrite or --skip-existing)"},
        ErrorCase{"ExistingBlankOutput",
                  {"blank", "--size", "4x4", "-o", "@existing.exr"},
                  1,
                  "@existing.exr: file exists (use --overwrite to replace it)"},
        ErrorCase{"MissingOutputFolder", Distort({"-o", "@missing/out.exr"}), 1,
                  "@missing/out.exr: folder @missing/ does not exist"},
        ErrorCase{"MissingBlankFolder",
                  {"blank", "--size", "4x4", "-o", "@missing/b.exr"},
                  1,
                  "@missing/b.exr: folder @missing/ does not exist"},
        ErrorCase{"MissingLensmapFolder",
                  {"lensmap", "--size", "4x4", "--k1", "0.1", "-o", "@missing/l.exr"},
                  1,
                  "@missing/l.exr: folder @missing/ does not exist"},
        ErrorCase{"MissingPatternFolder",
                  {"pattern", "--size", "4x4", "-o", "@missing/p.exr"},
                  1,
                  "@missing/p.exr: folder @missing/ does not exist"},
        ErrorCase{"MissingConvertFolder",
                  {"convert", "@map.exr", "-o", "@missing/c.exr"},
                  1,
                  "@missing/c.exr: folder @missing/ does not exist"},
        ErrorCase{"MissingInvertFolder",
                  {"invert", "@map.exr", "-o", "@missing/i.exr", "-y"},
                  1,
                  "@missing/i.exr: folder @missing/ does not exist"},
        ErrorCase{"FileAsOutputFolder", Distort({"-o", "@existing.exr/out.exr"}), 1,
                  "@existing.exr/out.exr: @existing.exr/ is not a folder"},
        ErrorCase{"FolderAsOutput", Distort({"-o", "@folder.exr", "-y"}), 1,
                  "@folder.exr: is a folder; give the output file's name"},
        ErrorCase{"FolderAsConvertOutput",
                  {"convert", "@map.exr", "-o", "@folder.exr", "-y"},
                  1,
                  "@folder.exr: is a folder"},
        ErrorCase{"InspectUnreadable", {"inspect", "@garbage.exr"}, 1, "@garbage.exr: cannot read"},
        ErrorCase{"InspectOneChannel",
                  {"inspect", "@grey.exr"},
                  1,
                  "@grey.exr: a map needs red and green channels"},
        ErrorCase{"InvertMissingMap",
                  {"invert", "@nothere.exr", "-o", "@i.exr"},
                  1,
                  "@nothere.exr: no such file"},
        ErrorCase{"InvertHalfIntoPng",
                  {"invert", "@map.exr", "--type", "half", "-o", "@i.png"},
                  1,
                  "@i.png: PNG files cannot store half float pixels"},
        ErrorCase{"PixelFilesOfTwoSizes",
                  {"convert", "--from-pixels", "@grey.exr", "@in.exr", "-o", "@c.exr"},
                  1,
                  "@in.exr: 5x4, but @grey.exr is 8x6"},
        ErrorCase{"LensWithoutInverse",
                  {"lensmap", "--size", "40x30", "--k1", "-0.5", "--undistort", "-o", "@l.exr"},
                  1,
                  "lensmap: the lens model has no inverse at "}),
    [](const auto& info) { return std::string(info.param.name); });

// Failures of the effect module itself, by option and by environment variable.
// ModuleFromEnvironment gives no --module, so the path in its message can come only from the
// variable. FAILING_MODULE_PATH goes through Expand like any argument, so a build path holding "@"
// would be altered.
INSTANTIATE_TEST_SUITE_P(
    Module, ToolErrors,
    testing::Values(ErrorCase{"MissingModule",
                              Distort({"-o", "@out.exr", "--module", "@nothere.so"}), 1,
                              "@nothere.so: cannot load the effect module"},
                    ErrorCase{"NotAModule", Distort({"-o", "@out.exr", "--module", "@garbage.exr"}),
                              1, "@garbage.exr: cannot load the effect module"},
                    ErrorCase{"ModuleFromEnvironment",
                              Distort({"-o", "@out.exr"}),
                              1,
                              "@nothere.so: cannot load the effect module",
                              {"PELLIWOG_MODULE=@nothere.so"}},
                    ErrorCase{"ModuleFailsToRender",
                              Distort({"-o", "@out.exr", "--module", FAILING_MODULE_PATH}), 1,
                              "rendering failed with error 4 (PF_Err_OUT_OF_MEMORY)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelliwog_test
