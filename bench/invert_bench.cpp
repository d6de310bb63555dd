// pelliwog invert at 3840 x 2160: how exactly the inverse undoes a map, then how long inverting
// takes beside reading and writing the map.
//
// Accuracy, printed first, over each inverse's covered pixels, in pixels:
// - round trip: the distance between a pixel's centre and where the forward map, sampled
//   bilinearly, takes the inverse's value there (MeasureRoundTrip, as `pelliwog invert` reports);
// - against the exact inverse: for Brown-Conrady maps of both signs, the map that `pelliwog
//   lensmap --undistort` (or without it) writes; for OpenCV's undistortion maps
//   (cv::initUndistortRectifyMap, converted as `pelliwog convert --from-pixels` converts them),
//   cv::undistortPoints run to convergence.
// Speed: InvertMap beside the tool's own read (ReadMap) and write (WriteMap, zip-compressed
// 32-bit float OpenEXR) of the same barrel-lens map. With repetitions each figure is the fastest
// repetition: on a shared machine, the least disturbed.
//
//   invert_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <opencv2/calib3d.hpp>
#include <string>
#include <vector>

#include "FileBench.h"
#include "files/MapFiles.h"
#include "maps/LensModel.h"
#include "maps/MapConversion.h"
#include "maps/MapInversion.h"

namespace {

using pelliwog::StMap;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

// Distances between the covered values of `inverse` and those of `exact` (where it has alpha),
// in pixels of the frame the values address.
struct Deviation {
  double max_px = 0.0;
  double median_px = 0.0;
};

Deviation Against(const StMap& inverse, const StMap& exact, int width, int height) {
  std::vector<double> distances;
  for (std::size_t i = 0; i < inverse.pixel_count(); ++i) {
    if (inverse.alpha[i] == 0.0f || exact.alpha[i] == 0.0f) continue;
    distances.push_back(std::hypot((double(inverse.s[i]) - exact.s[i]) * width,
                                   (double(inverse.t[i]) - exact.t[i]) * height));
  }
  if (distances.empty()) return {};
  Deviation deviation;
  deviation.max_px = *std::max_element(distances.begin(), distances.end());
  const auto middle = distances.begin() + static_cast<std::ptrdiff_t>(distances.size() / 2);
  std::nth_element(distances.begin(), middle, distances.end());
  deviation.median_px = *middle;
  return deviation;
}

void Report(const char* name, const StMap& forward, const StMap& exact) {
  const pelliwog::Inversion inverse = pelliwog::InvertMap(forward, {kWidth, kHeight});
  const pelliwog::RoundTrip trip = pelliwog::MeasureRoundTrip(forward, inverse.map);
  const Deviation deviation = Against(inverse.map, exact, forward.width, forward.height);
  std::printf("%-40s %8.2f%% %12.2e %12.2e %12.2e %12.2e\n", name,
              100.0 * inverse.covered / inverse.map.pixel_count(), trip.max_px, trip.median_px,
              deviation.max_px, deviation.median_px);
}

// OpenCV's camera for a 4K frame: a wide lens with barrel distortion and a little tangential.
struct OpenCvLens {
  cv::Matx33d camera{2400.0, 0.0, 1919.5, 0.0, 2400.0, 1079.5, 0.0, 0.0, 1.0};
  cv::Matx<double, 1, 5> distortion{-0.28, 0.09, 0.0008, -0.0005, 0.0};
};

// The undistortion maps as `convert --from-pixels` reads them: for each pixel of the
// undistorted image, where to read the distorted one.
StMap OpenCvUndistortMap(const OpenCvLens& lens) {
  cv::Mat x, y;
  cv::initUndistortRectifyMap(lens.camera, lens.distortion, cv::noArray(), lens.camera,
                              cv::Size(kWidth, kHeight), CV_32FC1, x, y);
  pelliwog::PixelMap pixels{kWidth, kHeight, std::vector<float>(x.begin<float>(), x.end<float>()),
                            std::vector<float>(y.begin<float>(), y.end<float>()),
                            std::vector<float>(static_cast<std::size_t>(kWidth) * kHeight, 1.0f)};
  return pelliwog::StFromPixels(pixels, {kWidth, kHeight});
}

// Its exact inverse: each distorted pixel's undistorted position, iterated to convergence.
StMap OpenCvRedistortMap(const OpenCvLens& lens) {
  std::vector<cv::Point2d> distorted;
  distorted.reserve(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) distorted.emplace_back(x, y);
  }
  std::vector<cv::Point2d> undistorted;
  cv::undistortPoints(
      distorted, undistorted, lens.camera, lens.distortion, cv::noArray(), lens.camera,
      cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 200, 1e-12));
  pelliwog::PixelMap pixels{kWidth, kHeight, {}, {}, {}};
  for (const cv::Point2d& p : undistorted) {
    pixels.x.push_back(static_cast<float>(p.x));
    pixels.y.push_back(static_cast<float>(p.y));
  }
  pixels.alpha.assign(pixels.x.size(), 1.0f);
  return pelliwog::StFromPixels(pixels, {kWidth, kHeight});
}

void ReportAccuracy() {
  std::printf("Inverse accuracy at %dx%d, in pixels, over the covered pixels\n", kWidth, kHeight);
  std::printf("%-40s %9s %12s %12s %12s %12s\n", "forward map", "covered", "trip max",
              "trip median", "exact max", "exact median");
  const struct {
    const char* name;
    pelliwog::LensCoefficients lens;
  } lenses[] = {{"k1 +0.12 k2 +0.03", {0.12, 0.03, 0.0, 0.0}},
                {"k1 -0.10 k2 -0.02", {-0.1, -0.02, 0.0, 0.0}}};
  for (const auto& lens : lenses) {
    for (const bool undistort : {false, true}) {
      const std::string name =
          std::string("lensmap ") + lens.name + (undistort ? " --undistort" : "");
      Report(name.c_str(), pelliwog::LensMap(lens.lens, undistort, kWidth, kHeight),
             pelliwog::LensMap(lens.lens, !undistort, kWidth, kHeight));
    }
  }
  const OpenCvLens opencv;
  Report("OpenCV undistortion maps", OpenCvUndistortMap(opencv), OpenCvRedistortMap(opencv));
  std::printf("\n");
  std::fflush(stdout);
}

// The barrel-lens map the speed benchmarks share, and its file.
StMap g_map;
std::string g_map_path;
std::string g_written_path;

void BM_InvertMap(benchmark::State& state) {
  for (auto _ : state) {
    const pelliwog::Inversion inverse = pelliwog::InvertMap(g_map, {kWidth, kHeight});
    benchmark::DoNotOptimize(inverse.map.s.data());
  }
}

void BM_ReadMap(benchmark::State& state) {
  for (auto _ : state) {
    const StMap map = pelliwog::ReadMap(g_map_path);
    benchmark::DoNotOptimize(map.s.data());
  }
}

void BM_WriteMap(benchmark::State& state) {
  for (auto _ : state) pelliwog::WriteMap(g_map, g_written_path, pelliwog::StoredType::kFloat);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  ReportAccuracy();

  const file_bench::ScratchFolder folder("invert_bench");
  g_map_path = folder.File("lens.exr");
  g_written_path = folder.File("written.exr");
  g_map = pelliwog::LensMap({0.12, 0.03, 0.0, 0.0}, false, kWidth, kHeight);
  pelliwog::WriteMap(g_map, g_map_path, pelliwog::StoredType::kFloat);
  file_bench::Register("BM_InvertMap", BM_InvertMap);
  file_bench::Register("BM_ReadMap", BM_ReadMap);
  file_bench::Register("BM_WriteMap", BM_WriteMap);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
