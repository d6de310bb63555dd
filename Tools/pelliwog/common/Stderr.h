// Standard error, the one path for everything the tool prints there: its errors, warnings and
// notes ("pelliwog: KIND: TEXT"), the progress of a run and the usage text.
//
// Files may be decoded on a reading thread while the main thread renders and prints progress,
// and decoders print lines of their own (libpng's "libpng error: ..." before OpenImageIO reports
// the same error, which the tool then prints as its one error line). So every write, and every
// spell in which a decoder's standard error points at /dev/null (QuietStderr), takes its turn
// under one lock.
//
// The one writer that cannot take the lock is the interrupt handler: it may run while the lock
// is held, or during a quiet spell. It writes with write(2) alone to a copy of the real standard
// error taken at start-up (KeepStderrForSignals), which no quiet spell moves.
#pragma once

#include <mutex>
#include <string>

namespace pelliwog {

// Prints "pelliwog: KIND: TEXT" as one line.
void PrintLine(const char* kind, const std::string& text);

// Prints `text` as it is (a progress bar redrawn in place, the usage text).
void PrintStderr(const std::string& text);

// Standard error pointed at /dev/null while an image is decoded; the tool's own lines wait.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  std::unique_lock<std::mutex> turn_;  // held from before the redirection to after it ends
  int saved_ = -1;  // the real standard error, restored on the way out; -1 if never moved
};

// Takes the copy of standard error that WriteStderrFromSignal writes to. Called once, at
// start-up, before any thread or quiet spell.
void KeepStderrForSignals();

// Writes `text` to that copy with write(2) alone: async-signal-safe, for signal handlers.
void WriteStderrFromSignal(const char* text);

}  // namespace pelliwog
