// An interrupted sequence render never leaves a partial frame under an output name; SIGINT or
// SIGTERM leave no temporary file either and say so, and the temporary file SIGKILL leaves is
// removed by the next run over the same outputs once its writer is gone, not before.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CliTestSupport.h"
#include "ToolRunner.h"

namespace pelliwog_test {
namespace {

using OIIO::TypeDesc;

constexpr int kFrames = 60;

struct SignalCase {
  const char* name;
  int signal_number;
  bool cleans_up;  // SIGKILL cannot be caught: its temporary file may remain
  const char* name_on_stderr;
};

class Interrupted : public CliTest, public testing::WithParamInterface<SignalCase> {
 protected:
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
};

TEST_P(Interrupted, LeavesOnlyWholeFrames) {
  // Frames large enough to be caught mid-way, through a single thread.
  ASSERT_EQ(
      RunTool({"lensmap", "--size", "1024x768", "--k1", "0.1", "-o", Path("lens.exr")}).exit_code,
      0);
  ASSERT_EQ(RunTool({"pattern", "--size", "1024x768", "-o", Path("chart.exr")}).exit_code, 0);
  RunningTool run({"distort", "--map", Path("lens.exr"), "--input", Path("chart.exr"), "-o",
                   Path("out.####.exr"), "--frames", "1-" + std::to_string(kFrames), "--filter",
                   "lanczos6", "--threads", "1"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!Exists("out.0002.exr") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(Exists("out.0002.exr")) << "no frame written in time";
  run.Signal(GetParam().signal_number);
  const ToolResult result = run.Wait();

  if (GetParam().cleans_up) {
    EXPECT_EQ(result.exit_code, 130) << result.err;
    EXPECT_NE(result.err.find(std::string("pelliwog: interrupted: ") + GetParam().name_on_stderr +
                              " stopped the run"),
              std::string::npos)
        << result.err;
  } else {
    EXPECT_EQ(result.signal, SIGKILL);
  }
  const FileSamples first = ReadFile(Path("out.0001.exr"));
  int written = 0;
  for (const std::string& name : FilesInFolder()) {
    if (name.rfind("out.", 0) == 0) {
      ++written;
      // Every frame is the same picture, so each whole frame equals the first.
      EXPECT_TRUE(SameSamples(ReadFile(Path(name)), first.samples)) << name;
    } else if (name != "lens.exr" && name != "chart.exr") {
      EXPECT_FALSE(GetParam().cleans_up) << "left behind: " << name;
    }
  }
  EXPECT_LT(written, kFrames) << "the run finished before the signal";
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         testing::Values(SignalCase{"Sigint", SIGINT, true, "SIGINT"},
                                         SignalCase{"Sigterm", SIGTERM, true, "SIGTERM"},
                                         SignalCase{"Sigkill", SIGKILL, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

using KilledRun = CliTest;

// The temporary files in the test's folder.
std::vector<std::string> Temporaries(const std::vector<std::string>& names) {
  std::vector<std::string> temporaries;
  for (const std::string& name : names) {
    if (name.rfind(".out.", 0) == 0) temporaries.push_back(name);
  }
  return temporaries;
}

TEST_F(KilledRun, LeavesATemporaryFileThatTheNextRunRemovesOnceItsWriterIsGone) {
  ASSERT_EQ(
      RunTool({"lensmap", "--size", "1024x768", "--k1", "0.1", "-o", Path("lens.exr")}).exit_code,
      0);
  ASSERT_EQ(RunTool({"pattern", "--size", "1024x768", "-o", Path("chart.exr")}).exit_code, 0);
  RunningTool run({"distort", "--map", Path("lens.exr"), "--input", Path("chart.exr"), "-o",
                   Path("out.####.exr"), "--frames", "1-" + std::to_string(kFrames), "--filter",
                   "lanczos6", "--threads", "1"});
  // Caught while it writes a frame: stopped as soon as a temporary file shows, and looked at
  // again, since the file may have been moved into place meanwhile.
  std::vector<std::string> left;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (left.empty() && std::chrono::steady_clock::now() < deadline) {
    if (Temporaries(FilesInFolder()).empty()) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    run.Signal(SIGSTOP);
    left = Temporaries(FilesInFolder());
    if (left.empty()) run.Signal(SIGCONT);
  }
  ASSERT_EQ(left.size(), 1u) << "no frame caught while written";
  // ".out.0003.exr.pelliwog-...": the frame being written.
  const std::string frame = left[0].substr(5, 4);
  const std::vector<std::string> again = {"distort",
                                          "--map",
                                          Path("lens.exr"),
                                          "--input",
                                          Path("chart.exr"),
                                          "-o",
                                          Path("out.####.exr"),
                                          "--frames",
                                          frame,
                                          "--skip-existing"};

  // Its writer stopped but alive: the file is its own, and stays.
  const ToolResult while_stopped = RunTool(again);
  EXPECT_EQ(while_stopped.exit_code, 0) << while_stopped.err;
  EXPECT_EQ(Temporaries(FilesInFolder()), left);

  run.Signal(SIGKILL);
  EXPECT_EQ(run.Wait().signal, SIGKILL);
  EXPECT_EQ(Temporaries(FilesInFolder()), left) << "SIGKILL leaves the temporary file";
  const ToolResult after = RunTool(again);
  EXPECT_EQ(after.exit_code, 0) << after.err;
  EXPECT_NE(after.err.find("pelliwog: note: removed 1 temporary file that killed runs left beside "
                           "the outputs"),
            std::string::npos)
      << after.err;
  EXPECT_TRUE(Temporaries(FilesInFolder()).empty());
}

}  // namespace
}  // namespace pelliwog_test
