// Standard error pointed at /dev/null while an image is decoded. libpng prints its own line about
// a damaged file ("libpng error: ...") before OpenImageIO reports the same error, which the tool
// then prints as its one error line. Decoding happens on the main thread between renders, when
// nothing else writes to standard error; the interrupt handler prints nothing either.
#pragma once

namespace pelliwog {

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;  // the real standard error, restored on the way out; -1 if never moved
};

}  // namespace pelliwog
