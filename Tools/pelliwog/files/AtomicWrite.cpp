#include "files/AtomicWrite.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "common/Errors.h"
#include "common/Stderr.h"
#include "files/TemporaryNames.h"

namespace pelliwog {

namespace {

// What the signal handler may touch: a fixed buffer and a lock-free flag, set in that order,
// so the handler never sees a half-written name.
char g_pending_path[PATH_MAX];
std::atomic<bool> g_pending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads this flag");

extern "C" void RemovePendingAndExit(int signal_number) {
  const bool pending = g_pending.load();
  if (pending) unlink(g_pending_path);
  WriteStderrFromSignal(signal_number == SIGINT ? "pelliwog: interrupted: SIGINT stopped the run"
                                                : "pelliwog: interrupted: SIGTERM stopped the run");
  WriteStderrFromSignal(pending ? "; the file being written was removed\n" : "\n");
  _exit(kExitInterrupted);
}

long long Nanoseconds(const timespec& time) {
  return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

bool Unsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP ||
         error == EPERM;
}

}  // namespace

void InstallInterruptCleanup() {
  KeepStderrForSignals();
  struct sigaction action {};
  action.sa_handler = RemovePendingAndExit;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool FileStamp::operator==(const FileStamp& other) const {
  if (exists != other.exists) return false;
  return !exists || (device == other.device && inode == other.inode && size == other.size &&
                     modified_ns == other.modified_ns && changed_ns == other.changed_ns);
}

FileStamp StampOf(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return FileStamp{};
  return FileStamp{true,
                   status.st_dev,
                   status.st_ino,
                   status.st_size,
                   Nanoseconds(status.st_mtim),
                   Nanoseconds(status.st_ctim)};
}

AtomicFile::AtomicFile(std::string final_path) : final_path_(std::move(final_path)) {
  if (g_pending.load()) throw std::logic_error("one atomic file at a time");
  // A name taken already can only be this process's own (it carries the process's tag): draw
  // another random part.
  for (int attempt = 0;; ++attempt) {
    temp_path_ = TemporaryPathFor(final_path_);
    if (temp_path_.size() >= sizeof g_pending_path) {
      throw RunError(final_path_ + ": path too long");
    }
    std::memcpy(g_pending_path, temp_path_.c_str(), temp_path_.size() + 1);
    g_pending.store(true);
    const int file = open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file >= 0) {
      close(file);
      return;
    }
    const int error = errno;
    g_pending.store(false);
    if (error != EEXIST || attempt == 8) {
      throw RunError(final_path_ + ": cannot create a file in its folder: " + std::strerror(error));
    }
  }
}

AtomicFile::~AtomicFile() {
  if (!committed_) unlink(temp_path_.c_str());
  g_pending.store(false);
}

void AtomicFile::Rename() {
  if (rename(temp_path_.c_str(), final_path_.c_str()) != 0) {
    throw RunError(final_path_ +
                   ": cannot move the finished file into place: " + std::strerror(errno));
  }
  committed_ = true;
}

void AtomicFile::Commit() { Rename(); }

bool AtomicFile::CommitOver(const FileStamp& expected) {
  if (!expected.exists) return MoveIntoEmptyName();
  if (StampOf(final_path_) != expected) return false;
  Rename();
  return true;
}

// Moves the file to its final name only when nothing is there: in one step where the file
// system offers it (renameat2 with RENAME_NOREPLACE), else as a hard link made and the
// temporary name removed (link() refuses a name that exists), else, where the file system has
// neither, by a rename after a look that finds the name free.
bool AtomicFile::MoveIntoEmptyName() {
  if (renameat2(AT_FDCWD, temp_path_.c_str(), AT_FDCWD, final_path_.c_str(), RENAME_NOREPLACE) ==
      0) {
    committed_ = true;
    return true;
  }
  if (errno == EEXIST) return false;
  if (!Unsupported(errno)) {
    throw RunError(final_path_ +
                   ": cannot move the finished file into place: " + std::strerror(errno));
  }
  const FileStamp temp = StampOf(temp_path_);
  if (link(temp_path_.c_str(), final_path_.c_str()) == 0) {
    committed_ = true;
    unlink(temp_path_.c_str());
    return true;
  }
  const int error = errno;
  if (error == EEXIST) {
    // Over NFS a link that succeeded may be reported as EEXIST when the reply was lost: the
    // final name then holds this very file.
    const FileStamp there = StampOf(final_path_);
    if (!temp.exists || !there.exists || there.device != temp.device || there.inode != temp.inode) {
      return false;
    }
    committed_ = true;
    unlink(temp_path_.c_str());
    return true;
  }
  if (!Unsupported(error)) {
    throw RunError(final_path_ +
                   ": cannot move the finished file into place: " + std::strerror(error));
  }
  if (StampOf(final_path_).exists) return false;
  Rename();
  return true;
}

}  // namespace pelliwog
