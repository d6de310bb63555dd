// The remap cases: each pairs one of the effect's filters at one depth and frame size with its
// nearest OpenCV interpolation, timed on 1 and 2 threads, plus a plain loop on one thread.
#pragma once

#include <string>
#include <vector>

#include "AE_Effect.h"
#include "PelliwogRemap.h"
#include "RemapFrames.h"
#include "headless/World.h"

namespace remap_bench {

struct RemapCase {
  headless::Depth depth;
  FrameSize size;
  A_long filter;             // the effect's filter popup value
  std::string filter_name;   // nearest, bilinear, bicubic, lanczos6
  int opencv_interpolation;  // cv::INTER_*
  std::string opencv_name;   // INTER_NEAREST, ...
};

enum class Engine { kPelliwog, kOpenCv, kPlainLoop };

inline constexpr int kThreadCounts[] = {1, 2};

std::vector<RemapCase> AllCases();
std::string DepthName(headless::Depth depth);
// The benchmark's name, e.g. "pelliwog/float/bilinear/3840x2160/threads:1".
std::string CaseName(Engine engine, const RemapCase& remap_case, int threads);

// Registers every case with Google Benchmark; `module` must outlive the run.
void RegisterCases(ModuleRemap& module);

}  // namespace remap_bench
