// Image sequences: file names with a frame number pattern, and the frame range to render.
//
// A pattern, searched in the file name only (not its folders), is one run of '#' (padded to as
// many digits as there are '#') or one printf-style "%d" / "%0Nd". A name without a pattern is a
// still, used for every frame.
#pragma once

#include <string>

namespace pelliwog {

// Inclusive range of non-negative frame numbers: "1001-1100" or a single frame "1001".
struct FrameRange {
  int first = 0;
  int last = 0;
  int count() const { return last - first + 1; }
};

// Throws UsageError naming `option` when the text is not a range or runs backwards.
FrameRange ParseFrameRange(const std::string& option, const std::string& text);

class FramePattern {
 public:
  // Throws UsageError naming `option` when the name holds more than one pattern.
  FramePattern(const std::string& option, const std::string& path);

  bool has_frame_number() const { return width_ > 0; }
  // The file of `frame`; a still gives its own name for every frame.
  std::string PathFor(int frame) const;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::string prefix_;
  std::string suffix_;
  int width_ = 0;  // digits to pad to; 0 when the name holds no pattern
};

}  // namespace pelliwog
