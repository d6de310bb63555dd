// Progress of a run over frames: a bar redrawn in place on a terminal (frames done, frames per
// second, time left), one plain line per frame otherwise, and a closing timing line.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace pelliwog {

// Seconds spent in each stage of the frames so far.
struct StageTimes {
  double read = 0.0;
  double render = 0.0;
  double write = 0.0;
};

class Progress {
 public:
  // Progress goes to `stream`, drawn as a bar when `terminal` is set.
  Progress(int total_frames, std::FILE* stream, bool terminal);

  void FrameDone(const std::string& output_path);
  // "N frames in S s (F frames/s; read R s, render R s, write W s)".
  std::string Summary(const StageTimes& times) const;

 private:
  double Elapsed() const;

  int total_;
  int done_ = 0;
  std::FILE* stream_;
  bool terminal_;
  std::chrono::steady_clock::time_point start_;
};

// The bar's text for `done` of `total` frames after `elapsed` seconds.
std::string ProgressBar(int done, int total, double elapsed);

}  // namespace pelliwog
