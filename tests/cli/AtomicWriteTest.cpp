// Output files appear under their final name only when complete, from a temporary file no other
// process shares, and without --overwrite never over a file that took the name meanwhile: also
// where the file system refuses renameat2's RENAME_NOREPLACE (NFS) or hard links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "files/AtomicWrite.h"
#include "files/TemporaryNames.h"

namespace pelliwog {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) /
              ("atomic_" + std::to_string(getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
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
  std::string Final() const { return (folder_ / "out.0001.exr").string(); }

  fs::path folder_;
};

TEST_F(AtomicFileTest, CreatesItsOwnHiddenFileBesideTheFinalNameAndShowsItOnlyOnCommit) {
  AtomicFile file(Final());
  const fs::path temp = file.temp_path();
  EXPECT_EQ(temp.parent_path(), folder_);
  ASSERT_TRUE(fs::exists(temp)) << "created as soon as the file is opened";
  const auto name = ParseTemporaryName(temp.filename().string());
  ASSERT_TRUE(name) << temp;
  EXPECT_EQ(name->final_name, "out.0001.exr");
  EXPECT_EQ(name->writer.pid, getpid());
  EXPECT_EQ(name->writer.host, ThisWriter().host);

  WriteText(file.temp_path(), "whole frame");
  EXPECT_FALSE(fs::exists(Final()));
  file.Commit();
  EXPECT_EQ(ReadText(Final()), "whole frame");
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(AtomicFileTest, TwoWritersOfOneNameInOneProcessGetTwoFiles) {
  std::string first;
  {
    AtomicFile file(Final());
    first = file.temp_path();
  }
  AtomicFile file(Final());
  EXPECT_NE(file.temp_path(), first) << "the random part differs";
}

TEST_F(AtomicFileTest, AbandonedFileLeavesTheOldOutputAndNoTemporary) {
  WriteText(Final(), "old");
  {
    AtomicFile file(Final());
    WriteText(file.temp_path(), "half a fr");
  }
  EXPECT_EQ(ReadText(Final()), "old");
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(AtomicFileTest, CommitReplacesAnExistingOutput) {
  WriteText(Final(), "old");
  AtomicFile file(Final());
  WriteText(file.temp_path(), "new");
  file.Commit();
  EXPECT_EQ(ReadText(Final()), "new");
}

TEST_F(AtomicFileTest, AMissingFolderIsAnErrorNamingTheFile) {
  const std::string final_path = (folder_ / "missing" / "out.exr").string();
  try {
    AtomicFile file(final_path);
    FAIL();
  } catch (const RunError& error) {
    EXPECT_NE(std::string(error.what()).find(final_path + ": cannot create a file in its folder"),
              std::string::npos)
        << error.what();
  }
}

TEST_F(AtomicFileTest, InterruptRemovesTheTemporarySaysSoAndExitsWith130) {
  EXPECT_EXIT(
      {
        InstallInterruptCleanup();
        AtomicFile file(Final());
        WriteText(file.temp_path(), "half a fr");
        raise(SIGTERM);
      },
      testing::ExitedWithCode(130),
      "pelliwog: interrupted: SIGTERM stopped the run; the file being written was removed");
  EXPECT_EQ(FilesInFolder(), 0);
}

// --- Moving into place only over what was seen -------------------------------------------------

// What stands at the final name when the run plans the frame, and what when it has written it.
enum class Standing { kNothing, kOldFile, kAnotherFile };

struct CommitCase {
  const char* name;
  Standing planned;
  Standing at_commit;
  bool moved;
};

// Ways of moving without replacing: in one step, or, where the file system refuses that (NFS:
// EINVAL), by a hard link, or, where it refuses links too, by a look and a rename.
enum class FileSystem { kLocal, kNoRenameFlags, kNoLinks };

struct CommitOverCase {
  CommitCase commit;
  FileSystem file_system;
};

void PrintTo(const CommitOverCase& c, std::ostream* os) { *os << c.commit.name; }

std::string CaseName(const testing::TestParamInfo<CommitOverCase>& info) {
  const char* systems[] = {"Local", "NoRenameFlags", "NoLinks"};
  return std::string(info.param.commit.name) + "_" +
         systems[static_cast<int>(info.param.file_system)];
}

class CommitOver : public AtomicFileTest, public testing::WithParamInterface<CommitOverCase> {
 protected:
  void Stand(Standing standing) {
    if (standing == Standing::kNothing) fs::remove(Final());
    if (standing == Standing::kOldFile) WriteText(Final(), "incomplete old frame");
    if (standing == Standing::kAnotherFile) {
      // Another run's whole frame, moved into place as a new file.
      const std::string other = (folder_ / "other").string();
      WriteText(other, "another run's frame");
      fs::rename(other, Final());
    }
  }

  // Makes renameat2 fail with EINVAL, as on NFS, and with kNoLinks link() with EPERM too.
  static bool Restrict(FileSystem file_system) {
    if (file_system == FileSystem::kLocal) return true;
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    const auto refuse = [&](unsigned int call, unsigned int error) {
      filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
      filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | error));
    };
    refuse(__NR_renameat2, EINVAL);
    if (file_system == FileSystem::kNoLinks) {
      refuse(__NR_linkat, EPERM);
#ifdef __NR_link
      refuse(__NR_link, EPERM);
#endif
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) != 0) {
      return false;
    }
    // The calls now fail as asked, where they would otherwise find no such file.
    const bool renames =
        renameat2(AT_FDCWD, "/no-such-file", AT_FDCWD, "/no-such-name", RENAME_NOREPLACE) == 0 ||
        errno != EINVAL;
    const bool links = link("/no-such-file", "/no-such-name") == 0 || errno != EPERM;
    return !renames && links == (file_system == FileSystem::kNoRenameFlags);
  }

  // The case in this process: 0 when it holds, else the number of the check that failed.
  int Run(const CommitCase& c) {
    Stand(c.planned);
    const FileStamp planned = StampOf(Final());
    AtomicFile file(Final());
    WriteText(file.temp_path(), "this run's frame");
    if (c.at_commit != c.planned) Stand(c.at_commit);
    const std::string before = ReadText(Final());
    if (file.CommitOver(planned) != c.moved) return 1;
    if (ReadText(Final()) != (c.moved ? "this run's frame" : before)) return 2;
    return c.moved && fs::exists(file.temp_path()) ? 3 : 0;
  }
};

TEST_P(CommitOver, MovesOnlyOverTheFileSeenWhenPlanned) {
  const CommitOverCase& c = GetParam();
  // In a child process of its own, where the system calls can be refused.
  EXPECT_EXIT(
      {
        if (!Restrict(c.file_system)) _exit(10);
        const int failed = Run(c.commit);
        // The temporary file is gone once the AtomicFile is: one file remains.
        _exit(failed != 0 ? failed : FilesInFolder() == 1 ? 0 : 4);
      },
      testing::ExitedWithCode(0), "")
      << "1: CommitOver's answer, 2: the final file, 3: the temporary left, 4: files left, "
         "10: no seccomp here";
}

const CommitCase kCommitCases[] = {
    {"NothingThenNothing", Standing::kNothing, Standing::kNothing, true},
    {"NothingThenAnotherRunsFrame", Standing::kNothing, Standing::kAnotherFile, false},
    {"OldFileStillThere", Standing::kOldFile, Standing::kOldFile, true},
    {"OldFileReplacedByAnotherRun", Standing::kOldFile, Standing::kAnotherFile, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommitOver, testing::ValuesIn([] {
                           std::vector<CommitOverCase> cases;
                           for (const CommitCase& c : kCommitCases) {
                             for (const FileSystem system :
                                  {FileSystem::kLocal, FileSystem::kNoRenameFlags,
                                   FileSystem::kNoLinks}) {
                               cases.push_back({c, system});
                             }
                           }
                           return cases;
                         }()),
                         CaseName);

}  // namespace
}  // namespace pelliwog
