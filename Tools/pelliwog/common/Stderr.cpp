/*
 * Serialises writes to standard error through one mutex, which PrintLine reaches by way of
 * PrintStderr and which a QuietStderr holds for its whole life. The signal path takes no lock: it
 * writes to a descriptor duplicated beforehand, which dup2 on the standard one leaves alone.
 */
#include "common/Stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace pelliwog {

namespace {

std::mutex& StderrTurn() {
  static std::mutex turn;
  return turn;
}

// What a signal handler may read: a lock-free number.
std::atomic<int> g_signal_stderr{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads this number");

}  // namespace

void PrintLine(const char* kind, const std::string& text) {
  PrintStderr(std::string("pelliwog: ") + kind + ": " + text + "\n");
}

void PrintStderr(const std::string& text) {
  // The mutex is not recursive, so a thread must not print while it holds a QuietStderr.
  const std::lock_guard<std::mutex> held(StderrTurn());
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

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
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

void KeepStderrForSignals() { g_signal_stderr.store(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)); }

void WriteStderrFromSignal(const char* text) {
  // Still -1 if KeepStderrForSignals has not run or its copy failed; nothing is written then.
  const int file = g_signal_stderr.load();
  if (file >= 0 && write(file, text, std::strlen(text)) < 0) return;
}

}  // namespace pelliwog
