// Memory said before it is taken: each command that holds images refuses, before any work and
// with the figures, a run the machine cannot hold ($PELLIWOG_MEMORY_AVAILABLE stands in for the
// machine's memory); and blank warns of a depth too coarse for its size, as inspect would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "ToolRunner.h"

namespace pelliwog_test {
namespace {

struct MemoryCase {
  const char* name;
  std::vector<std::string> args;  // "@name" is a file in the test's folder
  const char* figure;             // what the error says is needed
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class MemoryRefusal : public CliTest, public testing::WithParamInterface<MemoryCase> {
 protected:
  std::vector<std::string> Args(const std::vector<std::string>& args) const {
    std::vector<std::string> resolved;
    for (const std::string& arg : args)
      resolved.push_back(arg[0] == '@' ? Path(arg.substr(1)) : arg);
    return resolved;
  }
};

TEST_P(MemoryRefusal, RefusesBeforeAnyWorkWithTheFigures) {
  ASSERT_EQ(RunTool(Args({"blank", "--size", "64x32", "-o", "@map.exr"})).exit_code, 0);
  ASSERT_EQ(RunTool(Args({"pattern", "--size", "48x24", "-o", "@in.exr"})).exit_code, 0);
  const ToolResult run = RunTool(Args(GetParam().args), {"PELLIWOG_MEMORY_AVAILABLE=1000"});
  EXPECT_EQ(run.exit_code, 1);
  const std::string expected =
      std::string(GetParam().figure) + " of memory, but only 1000 bytes is available\n";
  EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  // Nothing but the two files made above.
  EXPECT_EQ(FilesInFolder().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MemoryRefusal,
    testing::Values(
        // 64x32 float worlds: map and input read once, the output the map's size.
        MemoryCase{"Distort",
                   {"distort", "--map", "@map.exr", "--input", "@in.exr", "-o", "@out.exr"},
                   "distort: a 48x24 input through a 64x32 map at 32 bits needs about 82.0 KiB"},
        MemoryCase{"Blank",
                   {"blank", "--size", "640x320", "--depth", "16", "-o", "@b.tif"},
                   "blank: a 640x320 map needs about 3.1 MiB"},
        MemoryCase{"Lensmap",
                   {"lensmap", "--size", "64x32", "--k1", "0.1", "-o", "@l.exr"},
                   "lensmap: a 64x32 map needs about 56.0 KiB"},
        MemoryCase{"Pattern",
                   {"pattern", "--size", "64x32", "--depth", "8", "-o", "@p.png"},
                   "pattern: a 64x32 chart needs about 8.0 KiB"},
        MemoryCase{"Inspect", {"inspect", "@map.exr"}, "inspect: a 64x32 map needs about 56.0 KiB"},
        MemoryCase{"Convert",
                   {"convert", "@map.exr", "--flip-t", "-o", "@c.exr"},
                   "convert: a 64x32 map needs about 80.0 KiB"},
        // The inverse's own size decides: 30000x30000 is 32 bytes a pixel.
        MemoryCase{"Invert",
                   {"invert", "@map.exr", "--size", "30000x30000", "-o", "@i.exr"},
                   "invert: a 30000x30000 inverse of a 64x32 map needs about 26.8 GiB"}),
    [](const auto& info) { return std::string(info.param.name); });

using MemoryTest = CliTest;

// 8-bit files render at 32 bits by default: the figure counts float worlds.
TEST_F(MemoryTest, IntegerFilesAreCountedAtTheirFloatRender) {
  ASSERT_EQ(RunTool({"blank", "--size", "64x32", "--depth", "8", "-o", Path("map.png")}).exit_code,
            0);
  ASSERT_EQ(RunTool({"pattern", "--size", "48x24", "--depth", "8", "-o", Path("in.png")}).exit_code,
            0);
  const ToolResult run =
      RunTool({"distort", "--map", Path("map.png"), "--input", Path("in.png"), "-o", Path("o.png")},
              {"PELLIWOG_MEMORY_AVAILABLE=1000"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("distort: a 48x24 input through a 64x32 map at 32 bits needs about "
                         "82.0 KiB of memory"),
            std::string::npos)
      << run.err;
}

TEST_F(MemoryTest, ABadStandInIsAnErrorAndEnoughMemoryRuns) {
  const std::string map = Path("map.exr");
  const ToolResult bad =
      RunTool({"blank", "--size", "8x8", "-o", map}, {"PELLIWOG_MEMORY_AVAILABLE=lots"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("PELLIWOG_MEMORY_AVAILABLE: 'lots' is not a number of bytes"),
            std::string::npos)
      << bad.err;
  const ToolResult enough =
      RunTool({"blank", "--size", "8x8", "-o", map}, {"PELLIWOG_MEMORY_AVAILABLE=2048"});
  EXPECT_EQ(enough.exit_code, 0) << enough.err;
}

struct BlankStepCase {
  const char* name;
  const char* size;
  const char* depth;
  const char* file;
  const char* warning;  // "" for none
};

void PrintTo(const BlankStepCase& c, std::ostream* os) { *os << c.name; }

class BlankStep : public CliTest, public testing::WithParamInterface<BlankStepCase> {};

TEST_P(BlankStep, WarnsAsInspectDoesOfACoarseDepth) {
  const BlankStepCase& c = GetParam();
  const std::string out = Path(c.file);
  const ToolResult run = RunTool({"blank", "--size", c.size, "--depth", c.depth, "-o", out});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  if (*c.warning == '\0') {
    EXPECT_EQ(run.err, "");
    return;
  }
  EXPECT_EQ(run.err, "pelliwog: warning: " + out + ": " + c.warning + "\n");
  // inspect says the same of the file written.
  const ToolResult inspect = RunTool({"inspect", out});
  EXPECT_NE(inspect.out.find(std::string("warning: ") + c.warning), std::string::npos)
      << inspect.out;
}

INSTANTIATE_TEST_SUITE_P(
    Depths, BlankStep,
    testing::Values(BlankStepCase{"EightBitsAt1920", "1920x4", "8", "b.png",
                                  "the stored type keeps coordinates only to 7.53 px at this size "
                                  "(renders look stepped above 1/8 px): make the map as 32-bit "
                                  "float"},
                    BlankStepCase{"SixteenBitsAt8K", "7680x2", "16", "b.tif",
                                  "the stored type keeps coordinates only to 0.234 px at this "
                                  "size (renders look stepped above 1/8 px): make the map as "
                                  "32-bit float"},
                    BlankStepCase{"SixteenBitsAt1920", "1920x4", "16", "b.tif", ""},
                    BlankStepCase{"FloatAt1920", "1920x4", "32", "b.exr", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelliwog_test
