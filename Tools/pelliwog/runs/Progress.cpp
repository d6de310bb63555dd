/*
 * Counts the frames of a run and reports them on standard error. Each finished frame raises done_,
 * and a written or kept one also raises its own counter, from which the failures are derived. On a
 * terminal each step redraws the bar; otherwise only written frames print a line. Summary returns
 * the closing text without printing it, and times run from the construction of Progress.
 */
#include "runs/Progress.h"

#include <cmath>
#include <cstdio>

#include "common/Stderr.h"

namespace pelliwog {

namespace {

constexpr int kBarWidth = 30;

// Text beyond 255 characters is cut off, so a path of unknown length is appended outside this
// call.
template <class... Values>
std::string Format(const char* format, Values... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

std::string ProgressBar(int done, int total, double elapsed) {
  // Integer division rounds down: 7 of 20 frames fill 210 / 20 = 10 of the 30 cells. A run of zero
  // frames shows a full bar.
  const int filled = total > 0 ? done * kBarWidth / total : kBarWidth;
  std::string bar = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, ' ') + "] ";
  bar += std::to_string(done) + "/" + std::to_string(total) + " frames";
  // The guard keeps the rate above zero for the division below: 50 of 200 frames in 20 s is 2.5
  // frames/s, leaving 60 s, shown as 1:00.
  if (done > 0 && elapsed > 0.0) {
    const double rate = done / elapsed;
    const long seconds_left = std::lround((total - done) / rate);
    bar += Format("  %.2f frames/s  %ld:%02ld left", rate, seconds_left / 60, seconds_left % 60);
  }
  return bar;
}

Progress::Progress(int total_frames, bool terminal)
    : total_(total_frames), terminal_(terminal), start_(std::chrono::steady_clock::now()) {}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Progress::Elapsed() const { return SecondsSince(start_); }

void Progress::Redraw() const {
  // Clear to the end of the line so that a shorter bar leaves nothing of the longer one.
  PrintStderr("\r" + ProgressBar(done_, total_, Elapsed()) + "\x1b[K" +
              (done_ == total_ ? "\n" : ""));
}

void Progress::FrameDone(const std::string& output_path) {
  ++done_;
  ++written_;
  if (terminal_) {
    Redraw();
  } else {
    PrintStderr(Format("frame %d/%d written: ", done_, total_) + output_path + "\n");
  }
}

// No failure counter is raised here: failed() works it out as done_ - written_ - kept_.
void Progress::FrameFailed() {
  ++done_;
  if (terminal_) Redraw();
}

void Progress::FrameKept() {
  // Without this count the frame would show up as failed: 10 done, 7 written and 1 kept leaves 2
  // failed.
  ++kept_;
  FrameFailed();  // the same step of the bar, without a line of its own
}

std::string Progress::Summary(const StageTimes& times, int skipped, int unfinished) const {
  const double elapsed = Elapsed();
  // Rates count written frames only, and are 0 when no time was spent, which avoids dividing by
  // zero.
  const auto rate = [&](double seconds) { return seconds > 0.0 ? written_ / seconds : 0.0; };
  const std::string unreached = unfinished > 0 ? Format(", %d unfinished", unfinished) : "";
  return std::to_string(written_) + (written_ == 1 ? " frame" : " frames") +
         Format(" written, %d skipped, %d failed", skipped, failed()) + unreached +
         Format(
             " in %.2f s: %.2f frames/s (render alone %.2f frames/s; read %.2f s, render %.2f "
             "s, write %.2f s)",
             elapsed, rate(elapsed), rate(times.render), times.read, times.render, times.write);
}

}  // namespace pelliwog
