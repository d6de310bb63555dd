/*
 * Silences standard error at the level of the file descriptor, so lines that C libraries print are
 * dropped too; one mutex, held for a QuietStderr's whole life, makes PrintLine wait until the real
 * descriptor is back.
 */
#include "common/QuietStderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace pelliwog {

namespace {

std::mutex& StderrTurn() {
  static std::mutex turn;
  return turn;
}

}  // namespace

QuietStderr::QuietStderr() : turn_(StderrTurn()) {
  std::fflush(stderr);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;  // nothing lost: the library's line merely shows
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ >= 0 && dup2(null, STDERR_FILENO) < 0) {
    close(saved_);
    saved_ = -1;
  }
  close(null);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  // Text still buffered must go to /dev/null before the descriptor is restored.
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

std::unique_lock<std::mutex> HoldStderr() { return std::unique_lock<std::mutex>(StderrTurn()); }

void PrintLine(const char* kind, const std::string& text) {
  const auto held = HoldStderr();
  std::fprintf(stderr, "pelliwog: %s: %s\n", kind, text.c_str());
  std::fflush(stderr);
}

}  // namespace pelliwog
