// Array-job tasks and run reports end to end: shares of a sequence given on the command line or
// read from a farm's variables, the errors of a share that cannot be read, and the JSON report.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CliTestSupport.h"
#include "ToolRunner.h"

namespace pelliwog_test {
namespace {

using OIIO::TypeDesc;

constexpr int kMapWidth = 21, kMapHeight = 13;
constexpr int kInputWidth = 17, kInputHeight = 11;

// A still float map and input frames 1 to 5; runs render them into out.####.exr.
class TaskTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    WriteFile(*MakeMap(kMapWidth, kMapHeight, headless::Depth::k32), Path("map.exr"),
              TypeDesc::FLOAT);
    for (int frame = 1; frame <= 5; ++frame) {
      WriteFile(*MakeInput(kInputWidth, kInputHeight, headless::Depth::k32, frame), In(frame),
                TypeDesc::FLOAT);
    }
  }

  // The environment is a list of "NAME=value" strings for the tool's run, empty by default.
  // Outputs of earlier calls stay in the folder, so a second call in a test meets them.
  ToolResult Render(const std::string& frames, std::vector<std::string> extra = {},
                    const Environment& environment = {}) {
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
    return RunTool(args, environment);
  }

  // The fixed "000" fits frames 1 to 9. Frame 10 would give in.00010.exr, which the pattern
  // in.####.exr does not name.
  std::string In(int frame) const { return Path("in.000" + std::to_string(frame) + ".exr"); }
  std::string Out(int frame) const { return Path("out.000" + std::to_string(frame) + ".exr"); }
  // Lists in ascending order the frames whose output exists, whichever run wrote them. After
  // several runs in one test the list is cumulative.
  std::vector<int> Outputs() const {
    std::vector<int> frames;
    for (int frame = 1; frame <= 5; ++frame) {
      if (std::filesystem::exists(Out(frame))) frames.push_back(frame);
    }
    return frames;
  }

  std::vector<double> Expected(int frame) {
    auto map = MakeMap(kMapWidth, kMapHeight, headless::Depth::k32);
    auto input = MakeInput(kInputWidth, kInputHeight, headless::Depth::k32, frame);
    return ExpectedSamples(*Reference(EffectSettings{}, *map, input.get()));
  }

  // Returns an empty string when there is no such file, so a missing report fails a check on its
  // content without a separate test for existence.
  std::string Report(const std::string& name = "report.json") const {
    std::ifstream stream(Path(name));
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
  }
};

// As a macro it reports a failure at the line of the test that uses it. On failure the text
// argument is evaluated a second time for the message, so it should have no side effects.
#define EXPECT_CONTAINS(text, part) \
  EXPECT_NE((text).find(part), std::string::npos) << "no " << (part) << " in:\n" << (text)

TEST_F(TaskTest, SlurmArrayTasksRenderEveryFrameOnceAndReportTheirShares) {
  // An array numbered 10 to 12, as "--array=10-12" gives: shares {1, 2}, {3, 4}, {5}.
  const std::vector<std::vector<int>> shares = {{1, 2}, {1, 2, 3, 4}, {1, 2, 3, 4, 5}};
  // Five frames over three tasks split 2, 2 and 1. The lists in shares are cumulative, as Outputs
  // sees the earlier tasks' files, whereas these ranges describe each task's own part.
  const std::vector<std::string> ranges = {"\"first\": 1, \"last\": 2, \"step\": 1, \"count\": 2",
                                           "\"first\": 3, \"last\": 4, \"step\": 1, \"count\": 2",
                                           "\"first\": 5, \"last\": 5, \"step\": 1, \"count\": 1"};
  for (int task = 0; task < 3; ++task) {
    const std::string report = "task." + std::to_string(task) + ".json";
    // The task's index is its ID less the array's minimum: 10 - 10 = 0 for the first task and 12 -
    // 10 = 2 for the last. The count of 3 comes from the variables, as --task auto gives none.
    const ToolResult run =
        Render("1-5", {"--task", "auto", "--report", Path(report)},
               {"SLURM_ARRAY_TASK_ID=" + std::to_string(10 + task), "SLURM_ARRAY_TASK_MIN=10",
                "SLURM_ARRAY_TASK_MAX=12", "SLURM_ARRAY_TASK_STEP=1", "SLURM_ARRAY_TASK_COUNT=3"});
    // No task is given --overwrite, so a share that overlapped an earlier one would meet existing
    // files and end with exit code 1 here.
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Outputs(), shares[task]) << "after task " << task;
    // The report names the index counted from 0, not the array's own ID of 10 to 12, along with
    // the variable it was read from.
    EXPECT_CONTAINS(Report(report), "{\"task\": {\"index\": " + std::to_string(task) +
                                        ", \"count\": 3, \"source\": \"SLURM_ARRAY_TASK_ID\"},");
    EXPECT_CONTAINS(Report(report), ranges[task]);
  }
  for (int frame = 1; frame <= 5; ++frame) {
    EXPECT_TRUE(SameSamples(ReadFile(Out(frame)), Expected(frame))) << frame;
  }
  EXPECT_CONTAINS(Report("task.1.json"),
                  "\"written\": [3, 4],\n \"skipped\": [],\n "
                  "\"failed\": [],\n \"unfinished\": [],");
}

TEST_F(TaskTest, ASlurmTaskSubmittedAgainAloneRendersItsOwnShare) {
  // Task 1 of an array "--array=0-2" for 3 shares, submitted again as "--array=1".
  const ToolResult run = Render("1-5", {"--task", "auto/3", "--report", Path("report.json")},
                                {"SLURM_ARRAY_TASK_ID=1", "SLURM_ARRAY_TASK_MIN=1",
                                 "SLURM_ARRAY_TASK_MAX=1", "SLURM_ARRAY_TASK_COUNT=1"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // With the count given as auto/3, the ID 1 is itself the index. Subtracting the array's minimum,
  // also 1 here, would give task 0 and frames 1 and 2.
  EXPECT_EQ(Outputs(), (std::vector<int>{3, 4}));
  EXPECT_CONTAINS(Report(),
                  "{\"task\": {\"index\": 1, \"count\": 3, \"source\": \"SLURM_ARRAY_TASK_ID\"},\n "
                  "\"frames\": {\"first\": 3, \"last\": 4, \"step\": 1, \"count\": 2},");
}

// The step is applied first and the selected frames are shared out afterwards. Cutting the plain
// range 1-5 in two would put the boundary elsewhere.
TEST_F(TaskTest, SharesFollowTheStepOfTheFrames) {
  // 1-5x2 selects 1, 3, 5: two tasks take {1, 3} and {5}.
  ASSERT_EQ(Render("1-5x2", {"--task", "1/2"}).exit_code, 0);
  EXPECT_EQ(Outputs(), (std::vector<int>{5}));
  // The index comes from the variable that Kubernetes sets for indexed jobs, and the count from
  // auto/2. Task 0 takes frames 1 and 3.
  ASSERT_EQ(Render("1-5x2", {"--task", "auto/2"}, {"JOB_COMPLETION_INDEX=0"}).exit_code, 0);
  // Frame 5 is the output of the run before. Frames 1 and 3 are new, so the two shares together
  // cover the selection.
  EXPECT_EQ(Outputs(), (std::vector<int>{1, 3, 5}));
}

TEST_F(TaskTest, ATaskWithoutFramesSucceedsAndSaysSo) {
  // Two frames over three tasks give {1}, {2} and nothing for task 2. An array larger than its
  // range is no error, so the surplus task must end with exit code 0.
  const ToolResult run = Render("1-2", {"--task", "auto/3", "--report", Path("report.json")},
                                {"AWS_BATCH_JOB_ARRAY_INDEX=2"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_CONTAINS(run.err, "pelliwog: note: task 2 has no frames: the 3 tasks share 2 frames");
  EXPECT_EQ(run.out.rfind("0 frames written, 0 skipped, 0 failed in ", 0), 0u) << run.out;
  EXPECT_TRUE(Outputs().empty());
  // An empty share is reported as null rather than as a range with a count of 0, so a reader of
  // the report must allow for both forms.
  EXPECT_CONTAINS(Report(), "\"frames\": null,\n \"written\": [],");
  EXPECT_CONTAINS(Report(), "\"exit_code\": 0}");
}

struct ShareError {
  std::string name;
  std::string task;
  Environment environment;
  std::string message;
};

class TaskErrors : public TaskTest, public testing::WithParamInterface<ShareError> {};

TEST_P(TaskErrors, StopTheRunWithExitCode2BeforeAnyFrame) {
  // The text stands in for an earlier report. Finding it unchanged at the end shows that the tool
  // neither replaced nor emptied the file.
  std::ofstream(Path("report.json")) << "an earlier run's report";
  const ToolResult run = Render("1-5", {"--task", GetParam().task, "--report", Path("report.json")},
                                GetParam().environment);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_CONTAINS(run.err, "pelliwog: error: " + GetParam().message);
  EXPECT_TRUE(Outputs().empty());
  // The command line is wrong: the report there is not this run's, and is left alone.
  EXPECT_EQ(Report(), "an earlier run's report");
}

// The cases cover a bad index, no variable at all, and variables that contradict each other or the
// count. In SlurmArrayPastTheCount, ID 1 would fit two tasks, but the array runs to 3, so other
// tasks in it would have no share. In OneSlurmTaskWithoutACount nothing tells how many shares the
// frames should be cut into.
INSTANTIATE_TEST_SUITE_P(
    Shares, TaskErrors,
    testing::Values(
        ShareError{
            "IndexOutsideTheCount", "3/3", {}, "--task '3/3': task 3 is outside the 3 tasks"},
        ShareError{"NoArrayVariable", "auto", {}, "--task auto: none of SLURM_ARRAY_TASK_ID"},
        ShareError{"SlurmAndKubernetesDisagree",
                   "auto",
                   {"SLURM_ARRAY_TASK_ID=1", "SLURM_ARRAY_TASK_MIN=0", "SLURM_ARRAY_TASK_MAX=3",
                    "JOB_COMPLETION_INDEX=2"},
                   "--task auto: the variables disagree: SLURM_ARRAY_TASK_ID gives task 1, "
                   "JOB_COMPLETION_INDEX task 2"},
        ShareError{"SlurmArrayPastTheCount",
                   "auto/2",
                   {"SLURM_ARRAY_TASK_ID=1", "SLURM_ARRAY_TASK_MIN=0", "SLURM_ARRAY_TASK_MAX=3"},
                   "--task auto/2: the variables disagree: the Slurm array's task IDs reach 3"},
        ShareError{"OneSlurmTaskWithoutACount",
                   "auto",
                   {"SLURM_ARRAY_TASK_ID=1", "SLURM_ARRAY_TASK_MIN=1", "SLURM_ARRAY_TASK_MAX=1",
                    "SLURM_ARRAY_TASK_COUNT=1"},
                   "--task auto: the Slurm array holds one task (SLURM_ARRAY_TASK_ID 1)"}),
    [](const auto& info) { return info.param.name; });

// A value the command line gets wrong stops every task alike, before any work: also a task
// that has no frames, or whose frames --skip-existing all keeps, and so nothing else to do.
struct MalformedValue {
  std::string name;
  // These are appended to an otherwise valid command line, so the message must be about them.
  std::vector<std::string> options;
  std::string message;
};

class MalformedValues : public TaskTest, public testing::WithParamInterface<MalformedValue> {
 protected:
  // The caller must have written the placeholder report before the run; otherwise the last check
  // compares with an empty string and fails.
  void ExpectRefused(const ToolResult& run) {
    EXPECT_EQ(run.exit_code, 2) << run.err;
    EXPECT_CONTAINS(run.err, "pelliwog: error: " + GetParam().message);
    EXPECT_EQ(Report(), "an earlier run's report");
  }
  // Takes the list by value and extends that copy: the test's own options, then the report, then
  // the malformed ones.
  std::vector<std::string> WithReport(std::vector<std::string> extra) const {
    extra.insert(extra.end(), {"--report", Path("report.json")});
    extra.insert(extra.end(), GetParam().options.begin(), GetParam().options.end());
    return extra;
  }
};

TEST_P(MalformedValues, StopATaskWithoutFrames) {
  std::ofstream(Path("report.json")) << "an earlier run's report";
  // Task 2 of 3 has none of the two frames. A tool that looked at its options when rendering its
  // first frame would end this run with success.
  ExpectRefused(Render("1-2", WithReport({"--task", "auto/3"}), {"AWS_BATCH_JOB_ARRAY_INDEX=2"}));
}

TEST_P(MalformedValues, StopARunWhoseFramesAreAllKept) {
  // This run leaves both outputs complete, so --skip-existing would have nothing to render in the
  // next one and the malformed value must be caught by itself.
  ASSERT_EQ(Render("1-2").exit_code, 0);
  std::ofstream(Path("report.json")) << "an earlier run's report";
  ExpectRefused(Render("1-2", WithReport({"--skip-existing"})));
  EXPECT_EQ(Outputs(), (std::vector<int>{1, 2}));
}

// "R,,G" has an empty name between its commas, and int8 is not among the accepted types. In the
// last case each option is valid alone and the pair is refused.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, MalformedValues,
    testing::Values(MalformedValue{"Channels",
                                   {"--channels", "R,,G"},
                                   "--channels: 'R,,G' is not a list of channel names"},
                    MalformedValue{"Type",
                                   {"--type", "int8"},
                                   "--type 'int8': expected one of uint8, uint16, half, float"},
                    MalformedValue{"TypeAndHalf",
                                   {"--type", "float", "--half"},
                                   "distort: --type and --half cannot be used together"}),
    [](const auto& info) { return info.param.name; });

TEST_F(TaskTest, ReportListsWrittenSkippedAndFailedFramesWithTheMessages) {
  // Prepares one frame for each outcome: frame 1 exists and is skipped, frame 2 is written, and
  // frame 3's input is garbled next, so it fails.
  ASSERT_EQ(Render("1").exit_code, 0);
  std::ofstream(In(3), std::ios::trunc) << "not an image";
  const ToolResult run = Render("1-3", {"--skip-existing", "--report", Path("report.json")});
  EXPECT_EQ(run.exit_code, 1);
  const std::string report = Report();
  // The match includes spaces, line breaks and the order of the keys, so a change to the report's
  // layout has to be made here too.
  EXPECT_CONTAINS(report,
                  "{\"task\": null,\n \"frames\": {\"first\": 1, \"last\": 3, \"step\": "
                  "1, \"count\": 3},\n \"written\": [2],\n \"skipped\": [1],\n "
                  "\"failed\": [{\"frame\": 3, \"message\": \"" +
                      In(3) + ": cannot read");
  EXPECT_CONTAINS(report, "\"unfinished\": [],\n \"seconds\": {\"total\": ");
  EXPECT_CONTAINS(report, "\"error\": null,\n \"exit_code\": 1}\n");
  EXPECT_TRUE(SameSamples(ReadFile(Out(2)), Expected(2)));
  // The nine files are the map, five inputs, the outputs of frames 1 and 2, and the report.
  EXPECT_EQ(FilesInFolder().size(), 9u) << "no temporary file is left beside the report";
}

TEST_F(TaskTest, ARunStoppedBeforeItsFramesReportsWhy) {
  // Without the still map no frame can be rendered, so the reason stands in the run-wide "error"
  // instead of the "failed" list. The report is written all the same.
  std::filesystem::remove(Path("map.exr"));
  const ToolResult run = Render("1-5", {"--report", Path("report.json")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(Outputs().empty());
  EXPECT_CONTAINS(Report(), "\"written\": [],");
  EXPECT_CONTAINS(Report(), "\"error\": \"" + Path("map.exr") +
                                ": map is missing\",\n "
                                "\"exit_code\": 1}");
}

// While it lives, files may not grow past `bytes`, and a write past that fails (EFBIG) as on a
// full disk instead of raising SIGXFSZ. The tool run meanwhile inherits both.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    // Only the soft limit is lowered. The hard limit stays as it was, since a process without
    // privileges could not raise it again when the destructor restores the old values.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    // An ignored signal stays ignored across exec, unlike a handler function, which is reset to
    // the default. That is how the setting reaches the tool.
    saved_handler_ = signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, saved_handler_);
  }
  // A copy would restore the limit and the signal's handling when it is destroyed, possibly while
  // the original is still meant to hold them.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t saved_handler_ = SIG_DFL;
};

TEST_F(TaskTest, AFrameThatCannotBeWrittenStopsTheRunAndTheRestAreUnfinished) {
  // Frame 2's map, and so its output, is far larger than the others': only it outgrows the limit.
  for (int frame = 1; frame <= 4; ++frame) {
    // At four float channels, frame 2 has 256 * 192 * 16 = 786432 bytes of pixels before
    // compression, and the others 21 * 13 * 16 = 4368. The limit of 65536 bytes lies between. The
    // maps are written before the limit is set, as frame 2's map is itself large.
    const int width = frame == 2 ? 256 : kMapWidth, height = frame == 2 ? 192 : kMapHeight;
    WriteFile(*MakeMap(width, height, headless::Depth::k32),
              Path("map.000" + std::to_string(frame) + ".exr"), TypeDesc::FLOAT);
  }
  ToolResult run;
  {
    // The limit applies to the whole test process, so the block ends it as soon as the tool has
    // returned.
    const FileSizeLimit limit(64 * 1024);
    run = RunTool({"distort", "--map", Path("map.####.exr"), "--input", Path("in.####.exr"), "-o",
                   Path("out.####.exr"), "--frames", "1-4", "--report", Path("report.json")});
  }
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_CONTAINS(run.err, "pelliwog: error: " + Out(2) + ": cannot write");
  EXPECT_EQ(run.out.rfind("1 frame written, 0 skipped, 1 failed, 2 unfinished in ", 0), 0u)
      << run.out;
  // A failure to write stops the run, unlike an input that cannot be read. Frame 2 counts as
  // failed, and the frames after it as unfinished.
  EXPECT_CONTAINS(run.out, "); failed: 2; unfinished: 3, 4\n");
  EXPECT_CONTAINS(Report(), "\"written\": [1],");
  EXPECT_CONTAINS(Report(),
                  "\"failed\": [{\"frame\": 2, \"message\": \"" + Out(2) + ": cannot write");
  EXPECT_CONTAINS(Report(), "\"unfinished\": [3, 4],");
  EXPECT_EQ(Outputs(), (std::vector<int>{1}));
  // The sum is map.exr, four numbered maps, five inputs, the output of frame 1 and the report, 12
  // files in all. A partly written frame 2 would make it 13.
  EXPECT_EQ(FilesInFolder().size(), 1u + 4u + 5u + 1u + 1u) << "no temporary file is left";
}

TEST_F(TaskTest, AReportThatCannotBeWrittenStopsTheRunBeforeItsFrames) {
  // The folder does not exist, and the run is to find that out before rendering, not after the
  // frames when the report is due.
  const ToolResult run = Render("1-5", {"--report", Path("no-such-folder/report.json")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_CONTAINS(run.err, "pelliwog: error: " + Path("no-such-folder/report.json") +
                               ": cannot write the report there");
  EXPECT_TRUE(Outputs().empty());
}

}  // namespace
}  // namespace pelliwog_test
