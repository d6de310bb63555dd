// Output files appear under their final name only when complete.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/Errors.h"
#include "files/AtomicWrite.h"

namespace pelliwog {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::path(testing::TempDir()) /
        ("atomic_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
  }
  static std::string ReadText(const fs::path& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  int FilesInFolder() const {
    return static_cast<int>(std::distance(fs::directory_iterator(folder_), {}));
  }

  fs::path folder_;
};

TEST_F(AtomicFileTest, WritesBesideTheFinalNameAndAppearsOnlyOnCommit) {
  const std::string final_path = (folder_ / "out.0001.exr").string();
  AtomicFile file(final_path);
  EXPECT_EQ(fs::path(file.temp_path()).parent_path(), folder_);
  EXPECT_EQ(fs::path(file.temp_path()).filename().string()[0], '.');
  WriteText(file.temp_path(), "whole frame");
  EXPECT_FALSE(fs::exists(final_path));
  file.Commit();
  EXPECT_EQ(ReadText(final_path), "whole frame");
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(AtomicFileTest, AbandonedFileLeavesTheOldOutputAndNoTemporary) {
  const std::string final_path = (folder_ / "out.exr").string();
  WriteText(final_path, "old");
  {
    AtomicFile file(final_path);
    WriteText(file.temp_path(), "half a fr");
  }
  EXPECT_EQ(ReadText(final_path), "old");
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(AtomicFileTest, CommitReplacesAnExistingOutput) {
  const std::string final_path = (folder_ / "out.exr").string();
  WriteText(final_path, "old");
  AtomicFile file(final_path);
  WriteText(file.temp_path(), "new");
  file.Commit();
  EXPECT_EQ(ReadText(final_path), "new");
}

TEST_F(AtomicFileTest, CommitIntoAMissingFolderNamesTheFile) {
  const std::string final_path = (folder_ / "missing" / "out.exr").string();
  AtomicFile file(final_path);
  try {
    file.Commit();
    FAIL();
  } catch (const RunError& error) {
    EXPECT_NE(std::string(error.what()).find(final_path), std::string::npos) << error.what();
  }
}

TEST_F(AtomicFileTest, InterruptRemovesTheTemporaryAndExitsWith130) {
  const std::string final_path = (folder_ / "out.exr").string();
  EXPECT_EXIT(
      {
        InstallInterruptCleanup();
        AtomicFile file(final_path);
        WriteText(file.temp_path(), "half a fr");
        raise(SIGTERM);
      },
      testing::ExitedWithCode(130), "");
  EXPECT_EQ(FilesInFolder(), 0);
}

}  // namespace
}  // namespace pelliwog
