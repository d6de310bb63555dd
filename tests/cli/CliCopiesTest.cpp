// Two copies of one task at once, as a farm makes them (a re-queued task whose first copy still
// runs, a pre-empted pod started again elsewhere): each is process 1 of a PID namespace of its
// own, as every container started with `exec pelliwog` is, they write into one folder and their
// settings differ (a re-submission after a change). Each finished frame must be one copy's whole
// render, neither copy may fail because of the other, and with --skip-existing no frame may
// change once it shows under its final name. Needs root for the namespaces; skipped otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "CliTestSupport.h"
#include "ToolRunner.h"

namespace pelliwog_test {
namespace {

namespace fs = std::filesystem;
using OIIO::TypeDesc;

constexpr int kWidth = 160, kHeight = 120;
constexpr int kFrames = 8;
constexpr int kTrials = 6;

const std::vector<std::string> kContainer = {"unshare", "--pid", "--fork", "--mount-proc"};

bool ContainersAvailable() {
  return std::system("unshare --pid --fork --mount-proc true >/dev/null 2>&1") == 0;
}

struct CopiesCase {
  const char* name;
  std::string option;    // --skip-existing or --overwrite
  bool frames_stay_put;  // no frame changes once it shows
};

void PrintTo(const CopiesCase& c, std::ostream* os) { *os << c.name; }

class TwoCopies : public CliTest, public testing::WithParamInterface<CopiesCase> {
 protected:
  std::string Out(int frame) const { return Path("out.000" + std::to_string(frame) + ".exr"); }

  std::vector<std::string> Copy(const std::string& filter) const {
    return {"distort",
            "--map",
            Path("map.exr"),
            "--input",
            Path("in.####.exr"),
            "-o",
            Path("out.####.exr"),
            "--frames",
            "1-" + std::to_string(kFrames),
            "--filter",
            filter,
            GetParam().option};
  }

  // Each output's inode, size and modification time when first seen under its final name.
  void NoteOutputs(std::map<std::string, std::string>& seen) const {
    for (int frame = 1; frame <= kFrames; ++frame) {
      struct stat status {};
      if (seen.count(Out(frame)) == 0 && stat(Out(frame).c_str(), &status) == 0) {
        seen[Out(frame)] = std::to_string(status.st_ino) + " " + std::to_string(status.st_size) +
                           " " + std::to_string(status.st_mtim.tv_sec) + "." +
                           std::to_string(status.st_mtim.tv_nsec);
      }
    }
  }
};

TEST_P(TwoCopies, EachFrameIsOneCopysWholeRenderAndNeitherFails) {
  if (!ContainersAvailable()) GTEST_SKIP() << "no PID namespaces here (they need root)";
  auto map = MakeMap(kWidth, kHeight, headless::Depth::k32);
  WriteFile(*map, Path("map.exr"), TypeDesc::FLOAT);
  std::vector<std::vector<double>> bilinear, bicubic;
  for (int frame = 1; frame <= kFrames; ++frame) {
    auto input = MakeInput(kWidth, kHeight, headless::Depth::k32, frame);
    WriteFile(*input, Path("in.000" + std::to_string(frame) + ".exr"), TypeDesc::FLOAT);
    // Filters of about the same cost, so that the two copies write the same frames at once.
    EffectSettings params;
    params.filter = kBilinear;
    bilinear.push_back(ExpectedSamples(*Reference(params, *map, input.get())));
    params.filter = kBicubic;
    bicubic.push_back(ExpectedSamples(*Reference(params, *map, input.get())));
  }

  for (int trial = 0; trial < kTrials; ++trial) {
    for (int frame = 1; frame <= kFrames; ++frame) fs::remove(Out(frame));
    std::map<std::string, std::string> seen;
    RunningTool first(Copy("bilinear"), kContainer);
    RunningTool second(Copy("bicubic"), kContainer);
    while (!first.Finished() || !second.Finished()) {
      NoteOutputs(seen);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const ToolResult a = first.Wait(), b = second.Wait();
    EXPECT_EQ(a.exit_code, 0) << "trial " << trial << ": " << a.err;
    EXPECT_EQ(b.exit_code, 0) << "trial " << trial << ": " << b.err;

    int from_first = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
      const FileSamples file = ReadFile(Out(frame));
      const bool is_first = SameSamples(file, bilinear[frame - 1]);
      from_first += is_first ? 1 : 0;
      EXPECT_TRUE(is_first || SameSamples(file, bicubic[frame - 1]))
          << "trial " << trial << ", frame " << frame << " is neither copy's whole render";
    }
    if (GetParam().frames_stay_put) {
      std::map<std::string, std::string> now;
      NoteOutputs(now);
      for (const auto& [path, first_seen] : seen) {
        EXPECT_EQ(now[path], first_seen) << "trial " << trial << ": " << path << " changed";
      }
    }
    const std::size_t files = FilesInFolder().size();
    EXPECT_EQ(files, 1u + 2u * kFrames) << "trial " << trial << ": a temporary file is left";
    std::printf("trial %d: %d of %d frames from the first copy\n", trial, from_first, kFrames);
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, TwoCopies,
                         testing::Values(CopiesCase{"SkipExisting", "--skip-existing", true},
                                         CopiesCase{"Overwrite", "--overwrite", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelliwog_test
