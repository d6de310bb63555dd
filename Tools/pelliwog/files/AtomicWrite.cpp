#include "files/AtomicWrite.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "common/Errors.h"

namespace pelliwog {

namespace {

// What the signal handler may touch: a fixed buffer and a lock-free flag, set in that order,
// so the handler never sees a half-written name.
char g_pending_path[PATH_MAX];
std::atomic<bool> g_pending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads this flag");

extern "C" void RemovePendingAndExit(int) {
  if (g_pending.load()) unlink(g_pending_path);
  _exit(kExitInterrupted);
}

std::string TempPathFor(const std::string& final_path) {
  const std::size_t slash = final_path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : final_path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? final_path : final_path.substr(slash + 1);
  return folder + "." + name + ".pelliwog-" + std::to_string(getpid()) + ".tmp";
}

}  // namespace

void InstallInterruptCleanup() {
  struct sigaction action {};
  action.sa_handler = RemovePendingAndExit;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

AtomicFile::AtomicFile(std::string final_path)
    : final_path_(std::move(final_path)), temp_path_(TempPathFor(final_path_)) {
  if (g_pending.load()) throw std::logic_error("one atomic file at a time");
  if (temp_path_.size() >= sizeof g_pending_path) {
    throw RunError(final_path_ + ": path too long");
  }
  std::memcpy(g_pending_path, temp_path_.c_str(), temp_path_.size() + 1);
  g_pending.store(true);
}

AtomicFile::~AtomicFile() {
  if (!committed_) unlink(temp_path_.c_str());
  g_pending.store(false);
}

void AtomicFile::Commit() {
  if (rename(temp_path_.c_str(), final_path_.c_str()) != 0) {
    throw RunError(final_path_ +
                   ": cannot move the finished file into place: " + std::strerror(errno));
  }
  committed_ = true;
}

}  // namespace pelliwog
