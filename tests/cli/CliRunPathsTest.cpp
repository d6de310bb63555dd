// Every path a run writes (its outputs and its report) aimed at every file it reads or writes:
// the map, a plate frame (also one another task of the array reads), a middle frame of the output
// sequence, through a link and through "..". Each is refused with exit code 2 before any work,
// and no file is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "CliTestSupport.h"
#include "ToolRunner.h"

namespace pelliwog_test {
namespace {

namespace fs = std::filesystem;
using OIIO::TypeDesc;

struct PathCase {
  const char* name;
  std::vector<std::string> options;  // "@name" is the file `name` in the test's folder
  std::string message;               // within the error line, with the same substitution
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// A still map, plate frames 1 to 5, frame 3 of the output written by an earlier run, and links.
class RunPaths : public CliTest, public testing::WithParamInterface<PathCase> {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    WriteFile(*MakeMap(8, 6, headless::Depth::k32), Path("map.exr"), TypeDesc::FLOAT);
    for (int frame = 1; frame <= 5; ++frame) {
      WriteFile(*MakeInput(5, 4, headless::Depth::k32, frame), Path(In(frame)), TypeDesc::FLOAT);
    }
    fs::copy_file(Path(In(3)), Path("out.0003.exr"));
    fs::create_directories(Path("sub"));
    fs::create_directories(Path("links"));
    fs::create_symlink(Path("map.exr"), Path("link_to_map.exr"));
    // Frame 2 of links/o.####.exr is plate frame 4, which the second of two tasks reads, and
    // frame 3 of links/m.####.exr the map.
    fs::create_symlink(Path(In(4)), Path("links/o.0002.exr"));
    fs::create_symlink(Path("map.exr"), Path("links/m.0003.exr"));
  }

  static std::string In(int frame) { return "in.000" + std::to_string(frame) + ".exr"; }

  std::string Expand(const std::string& text) const {
    std::string expanded;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '@') {
        expanded += text[i];
        continue;
      }
      std::size_t end = i + 1;
      while (end < text.size() && text[end] != ' ' && text[end] != ';') ++end;
      expanded += Path(text.substr(i + 1, end - i - 1));
      i = end - 1;
    }
    return expanded;
  }

  // Every entry under the folder: a file's bytes, a link's target.
  std::map<std::string, std::string> Contents() const {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      const std::string name = fs::relative(entry.path(), folder_).string();
      if (entry.is_symlink()) {
        contents[name] = "link to " + fs::read_symlink(entry.path()).string();
      } else if (entry.is_regular_file()) {
        std::ifstream file(entry.path(), std::ios::binary);
        contents[name] = std::string(std::istreambuf_iterator<char>(file), {});
      } else {
        contents[name] = "folder";
      }
    }
    return contents;
  }
};

TEST_P(RunPaths, AreRefusedBeforeAnyWorkAndTouchNothing) {
  std::vector<std::string> args = {
      "distort", "--map", Path("map.exr"), "--input", Path("in.####.exr"), "--frames", "1-5"};
  for (const std::string& option : GetParam().options) args.push_back(Expand(option));
  const auto before = Contents();

  const ToolResult run = RunTool(args);
  EXPECT_EQ(run.exit_code, 2) << run.err;
  EXPECT_EQ(run.err.rfind("pelliwog: error: ", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_NE(run.err.find(Expand(GetParam().message)), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Contents() == before) << "a file was touched";
}

INSTANTIATE_TEST_SUITE_P(
    Reports, RunPaths,
    testing::Values(
        PathCase{"IsTheMap",
                 {"-o", "@out.####.exr", "--report", "@map.exr"},
                 "--report @map.exr is the map file @map.exr; writing it would destroy the map"},
        PathCase{"IsAPlateFrame",
                 {"-o", "@out.####.exr", "--report", "@in.0002.exr"},
                 "--report @in.0002.exr is the input file @in.0002.exr"},
        PathCase{"IsAPlateFrameOfAnotherTask",
                 {"-o", "@out.####.exr", "--task", "0/2", "--report", "@in.0005.exr"},
                 "--report @in.0005.exr is the input file @in.0005.exr"},
        PathCase{"IsAMiddleOutputFrame",
                 {"-o", "@out.####.exr", "--skip-existing", "--report", "@out.0003.exr"},
                 "--report @out.0003.exr is the output file @out.0003.exr"},
        PathCase{"IsAnOutputFrameOfAnotherTaskNotWrittenYet",
                 {"-o", "@out.####.exr", "--task", "0/2", "--report", "@out.0004.exr"},
                 "--report @out.0004.exr is the output file @out.0004.exr"},
        PathCase{"LinksToTheMap",
                 {"-o", "@out.####.exr", "--report", "@link_to_map.exr"},
                 "--report @link_to_map.exr is the map file @map.exr"},
        PathCase{"ReachesAPlateFrameThroughDotDot",
                 {"-o", "@out.####.exr", "--report", "@sub/../in.0001.exr"},
                 "is the input file @in.0001.exr"},
        PathCase{"ReachesAnOutputFrameNotWrittenYetThroughDotDot",
                 {"-o", "@out.####.exr", "--report", "@sub/../out.0005.exr"},
                 "is the output file @out.0005.exr"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Outputs, RunPaths,
    testing::Values(PathCase{"ReachPlateFramesThroughDotDot",
                             {"-o", "@sub/../in.####.exr", "-y"},
                             "--output @sub/../in.0001.exr is the input file @in.0001.exr"},
                    PathCase{"LinkToAPlateFrameOfAnotherTask",
                             {"-o", "@links/o.####.exr", "--task", "0/2", "-y"},
                             "--output @links/o.0002.exr is the input file @in.0004.exr"},
                    PathCase{"MiddleFrameLinksToTheMap",
                             {"-o", "@links/m.####.exr", "-y"},
                             "--output @links/m.0003.exr is the map file @map.exr"}),
    [](const auto& info) { return std::string(info.param.name); });

// A report path that is not a regular file is never replaced: exit code 1, nothing touched.
TEST_F(RunPaths, AReportPathThatIsNoRegularFileIsLeftAsItIs) {
  std::ofstream(Path("notes.txt")) << "someone's notes";
  fs::create_symlink(Path("notes.txt"), Path("report_link.json"));
  const auto before = Contents();
  for (const auto& [report, reason] :
       {std::pair<std::string, std::string>{"sub", "it is a folder"},
        {"report_link.json", "it is a link, device or pipe, which the report would replace"}}) {
    const ToolResult run =
        RunTool({"distort", "--map", Path("map.exr"), "--input", Path("in.####.exr"), "--frames",
                 "1-5", "-o", Path("out.####.exr"), "--skip-existing", "--report", Path(report)});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.err, "pelliwog: error: " + Path(report) +
                           ": cannot write the report there: " + reason +
                           (report == "sub" ? "\n" : "; give the report a path of its own\n"));
    EXPECT_TRUE(Contents() == before) << report;
  }
}

}  // namespace
}  // namespace pelliwog_test
