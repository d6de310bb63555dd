// Progress of a run over frames: a bar redrawn in place on a terminal (frames done, frames per
// second, time left), one plain line per frame written otherwise, and a closing line with the
// frames written, skipped and failed and the timings.
#pragma once

#include <chrono>
#include <string>

namespace pelliwog {

// Seconds from `start` to now.
double SecondsSince(std::chrono::steady_clock::time_point start);

// Seconds spent in each stage of the frames so far. Reading runs alongside the other two.
struct StageTimes {
  double read = 0.0;
  double render = 0.0;
  double write = 0.0;
};

class Progress {
 public:
  // Progress goes to standard error, drawn as a bar when `terminal` is set.
  Progress(int total_frames, bool terminal);

  void FrameDone(const std::string& output_path);
  // A frame that failed: its error line is out already; the bar moves on.
  void FrameFailed();
  // A frame that another run finished while this one rendered it: its file is kept.
  void FrameKept();
  // "W frames written, S skipped, F failed in T s: R frames/s (render alone Q frames/s; read
  // A s, render B s, write C s)", with ", U unfinished" after the failed frames when a run that
  // stopped early left frames it never reached.
  std::string Summary(const StageTimes& times, int skipped, int unfinished = 0) const;
  int failed() const { return done_ - written_ - kept_; }

 private:
  double Elapsed() const;
  void Redraw() const;

  int total_;
  int done_ = 0;  // written or failed
  int written_ = 0;
  int kept_ = 0;
  bool terminal_;
  std::chrono::steady_clock::time_point start_;
};

// The bar's text for `done` of `total` frames after `elapsed` seconds.
std::string ProgressBar(int done, int total, double elapsed);

}  // namespace pelliwog
