// Standard error pointed at /dev/null while an image is decoded. libpng prints its own line about
// a damaged file ("libpng error: ...") before OpenImageIO reports the same error, which the tool
// then prints as its one error line. Files may be decoded on a reading thread while the main
// thread renders and prints progress, so the redirection and the tool's own lines take turns
// under one lock; the interrupt handler prints nothing.
#pragma once

#include <mutex>
#include <string>

namespace pelliwog {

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

// Standard error as the user sees it, for as long as the lock is held.
std::unique_lock<std::mutex> HoldStderr();

// Prints "pelliwog: KIND: TEXT" as one line on standard error.
void PrintLine(const char* kind, const std::string& text);

}  // namespace pelliwog
