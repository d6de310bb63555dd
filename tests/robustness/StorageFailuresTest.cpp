// Output storage that fails under the tool: a disk that fills up in the middle of a sequence and
// a folder mounted read-only. The run stops with one clear line and exit code 1, the frames
// written before stay whole, and no partial or temporary file is left.
#include <filesystem>
#include <string>

#include "CliTestSupport.h"
#include "ScratchMount.h"
#include "ToolErrorLine.h"
#include "ToolRunner.h"

namespace pelliwog_test {
namespace {

const int kFrames = 40;

class StorageFailures : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    ASSERT_EQ(
        RunTool({"lensmap", "--size", "64x48", "--k1", "0.1", "-o", Path("lens.exr")}).exit_code,
        0);
    ASSERT_EQ(RunTool({"pattern", "--size", "64x48", "-o", Path("chart.exr")}).exit_code, 0);
  }

  ToolResult Render(const std::string& output, const std::string& frames) {
    return RunTool({"distort", "--map", Path("lens.exr"), "--input", Path("chart.exr"), "-o",
                    output, "--frames", frames});
  }
};

TEST_F(StorageFailures, FullDiskStopsTheSequenceAndKeepsTheWholeFrames) {
  // Room for a few frames of 64 × 48 float pixels, not for all of them.
  const std::string disk = Path("disk");
  ScratchMount mount(disk, "size=160k", false);
  if (!mount.mounted()) GTEST_SKIP() << mount.why_not();

  const ToolResult run = Render(disk + "/out.####.exr", "1-" + std::to_string(kFrames));
  EXPECT_TRUE(StoppedWithOneErrorAbout(run, disk + "/out."));

  int written = 0;
  FileSamples first;
  for (const auto& entry : std::filesystem::directory_iterator(disk)) {
    const std::string name = entry.path().filename().string();
    ASSERT_EQ(name.rfind("out.", 0), 0u) << "left behind: " << name;
    const FileSamples frame = ReadFile(entry.path().string());
    if (written++ == 0) first = frame;
    // The input is a still, so every whole frame holds the same picture.
    EXPECT_EQ(frame.width, 64);
    EXPECT_TRUE(SameSamples(frame, first.samples)) << name;
  }
  EXPECT_GE(written, 1) << "the disk filled before the first frame";
  EXPECT_LT(written, kFrames) << "the disk never filled";
}

TEST_F(StorageFailures, ReadOnlyFolderStopsBeforeAnyFrame) {
  const std::string folder = Path("readonly");
  ScratchMount mount(folder, "size=1m", true);
  if (!mount.mounted()) GTEST_SKIP() << mount.why_not();

  const ToolResult run = Render(folder + "/out.####.exr", "1-3");
  EXPECT_TRUE(StoppedWithOneErrorAbout(run, folder + "/out.0001.exr: "));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace pelliwog_test
