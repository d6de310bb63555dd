// An interrupted sequence render never leaves a partial frame under an output name, and
// SIGINT or SIGTERM leave no temporary file either.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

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
                         testing::Values(SignalCase{"Sigint", SIGINT, true},
                                         SignalCase{"Sigterm", SIGTERM, true},
                                         SignalCase{"Sigkill", SIGKILL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelliwog_test
