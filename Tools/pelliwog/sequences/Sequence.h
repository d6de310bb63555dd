// Image sequences: file names with a frame number pattern, and the frame range to render.
//
// A pattern, searched in the file name only (not its folders), is one run of '#' (padded to as
// many digits as there are '#') or one printf-style "%d" / "%0Nd". A name without a pattern is a
// still, used for every frame.
#pragma once

#include <string>
#include <vector>

namespace pelliwog {

// Non-negative frame numbers from `first` up to `last` in steps of `step`: "1001-1100", every
// second frame "1001-1100x2", or a single frame "1001". `last` need not be on a step. The one
// way to walk the frames: `for (const int frame : range)`.
struct FrameRange {
  int first = 0;
  int last = 0;
  int step = 1;
  int count() const { return (last - first) / step + 1; }

  class Iterator {
   public:
    Iterator(int frame, int step) : frame_(frame), step_(step) {}
    int operator*() const { return frame_; }
    Iterator& operator++() {
      frame_ += step_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return frame_ != other.frame_; }

   private:
    int frame_;
    int step_;
  };
  Iterator begin() const { return Iterator(first, step); }
  // One step past the last frame: at most a billion and a step, within an int.
  Iterator end() const { return Iterator(first + count() * step, step); }
};

// Throws UsageError naming `option` when the text is not a range, runs backwards or has a step
// below 1.
FrameRange ParseFrameRange(const std::string& option, const std::string& text);

class FramePattern {
 public:
  // Throws UsageError naming `option` when the name holds more than one pattern.
  FramePattern(const std::string& option, const std::string& path);

  bool has_frame_number() const { return width_ > 0; }
  // The file of `frame`; a still gives its own name for every frame.
  std::string PathFor(int frame) const;
  // The files of `frames`, in order; a still names one file for all of them.
  std::vector<std::string> PathsOver(const FrameRange& frames) const;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::string prefix_;
  std::string suffix_;
  int width_ = 0;  // digits to pad to; 0 when the name holds no pattern
};

}  // namespace pelliwog
