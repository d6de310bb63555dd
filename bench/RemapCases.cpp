/*
 * Builds the list of remap cases, names them and registers a benchmark for each engine and thread
 * count. The benchmark bodies fetch shared frames, render once before timing starts, then time
 * repeated renders and report Mpixel/s. The same list and names serve later to look the results
 * up, so both have to come out identical on every call.
 */
#include "RemapCases.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "OpenCvRemap.h"

namespace remap_bench {
namespace {

constexpr FrameSize kSizes[] = {{1920, 1080}, {3840, 2160}};

void CountPixels(benchmark::State& state, const FrameSize& size) {
  state.counters["Mpixel/s"] = benchmark::Counter(
      size.Megapixels() * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void RunModule(benchmark::State& state, ModuleRemap& module, const RemapCase& remap_case,
               int threads) {
  RemapFrames& frames = FramesOf(remap_case.depth, remap_case.size);
  module.SetThreads(threads);
  headless::FrameResult result;
  const auto render = [&]() {
    result.output.reset();  // the last frame is done with: the host reuses its memory
    const PF_Err err = module.Render(frames, remap_case.filter, &result);
    // A failed render marks the benchmark as an error and returns false, and the caller then
    // leaves before a rate is set.
    if (err != PF_Err_NONE) {
      state.SkipWithError(("the module's render failed with error " + std::to_string(err)).c_str());
    }
    return err == PF_Err_NONE;
  };
  if (!render()) return;  // untimed: the first frame also pays for memory fresh from the system
  for (auto _ : state) {
    if (!render()) return;
  }
  CountPixels(state, remap_case.size);
}

// The plain loop writes into the output world of a frame the module rendered first, and must
// leave the module's pixels there: both sides did the same work.
void RunPlainLoop(benchmark::State& state, ModuleRemap& module, const RemapCase& remap_case) {
  RemapFrames& frames = FramesOf(remap_case.depth, remap_case.size);
  // The reference frame is rendered on one thread and before timing, so it adds nothing to the
  // loop's figure.
  module.SetThreads(1);
  headless::FrameResult result;
  if (module.Render(frames, remap_case.filter, &result) != PF_Err_NONE) {
    state.SkipWithError("the module's render failed");
    return;
  }
  // The loop overwrites result.output in place, so the module's pixels are copied out first for
  // the comparison at the end.
  headless::World expected(result.output->width(), result.output->height(), result.output->depth());
  // Copying row by row moves only the visible pixels and lets the two worlds have different
  // strides.
  for (A_long y = 0; y < expected.height(); ++y) {
    std::memcpy(expected.row<unsigned char>(y), result.output->row<unsigned char>(y),
                static_cast<std::size_t>(expected.width()) * headless::PixelSize(expected.depth()));
  }
  PlainLoop loop(frames, remap_case.filter, *result.output);
  for (auto _ : state) {
    loop.Render();
    // Makes the compiler treat the written pixels as observed, so it cannot drop the repeated
    // renders.
    benchmark::ClobberMemory();
  }
  CountPixels(state, remap_case.size);
  // Compared after the timed loop, so the check costs no measured time. A mismatch turns the run
  // into an error, and its rate is then left out of the summary.
  if (!result.output->SamePixels(expected)) {
    state.SkipWithError("the module through the host and the plain loop gave different pixels");
  }
}

ChannelType ChannelTypeOf(headless::Depth depth) {
  switch (depth) {
    case headless::Depth::k8:
      return ChannelType::kUint8;
    case headless::Depth::k16:
      return ChannelType::kUint16;
    case headless::Depth::k32:
      return ChannelType::kFloat;
  }
  return ChannelType::kFloat;
}

void RunOpenCv(benchmark::State& state, const RemapCase& remap_case, int threads) {
  RemapFrames& frames = FramesOf(remap_case.depth, remap_case.size);
  // OpenCV's thread count is a process-wide setting, so each benchmark sets it again before its
  // first remap.
  cv::setNumThreads(threads);
  // Built once outside the timed loop, so its buffers are allocated before the measurement and
  // serve every frame.
  OpenCvRemap remap(*frames.map.get(), *frames.input.get(), ChannelTypeOf(remap_case.depth));
  remap.Run(remap_case.opencv_interpolation);  // untimed, like every engine's first frame
  for (auto _ : state) remap.Run(remap_case.opencv_interpolation);
  CountPixels(state, remap_case.size);
}

// One thread runs on the calling thread (the host's pool and OpenCV alike): its processor time,
// which other work on a shared machine disturbs far less than the wall clock. Several threads:
// wall-clock time, the time the frame takes rather than one thread's.
template <typename Body>
void Register(const std::string& name, int threads, Body body) {
  benchmark::internal::Benchmark* b =
      benchmark::RegisterBenchmark(name.c_str(), body)->Unit(benchmark::kMillisecond);
  if (threads > 1) b->UseRealTime();
}

}  // namespace

// Each frame size gives six cases: four filters in float, then bilinear at 16 and 8 bits. Two
// sizes make twelve.
std::vector<RemapCase> AllCases() {
  std::vector<RemapCase> cases;
  for (const FrameSize& size : kSizes) {
    for (const OpenCvCounterpart& c : kOpenCvCounterparts) {
      // Every filter in the counterpart table needs an entry in kFilterPopup, because its name is
      // read through the returned pointer.
      cases.push_back({headless::Depth::k32, size, c.filter, ChoiceOf(kFilterPopup, c.filter)->name,
                       c.interpolation, c.interpolation_name});
    }
    const char* const bilinear = ChoiceOf(kFilterPopup, FILTER_BILINEAR)->name;
    cases.push_back(
        {headless::Depth::k16, size, FILTER_BILINEAR, bilinear, cv::INTER_LINEAR, "INTER_LINEAR"});
    cases.push_back(
        {headless::Depth::k8, size, FILTER_BILINEAR, bilinear, cv::INTER_LINEAR, "INTER_LINEAR"});
  }
  return cases;
}

std::string DepthName(headless::Depth depth) {
  switch (depth) {
    case headless::Depth::k8:
      return "8bit";
    case headless::Depth::k16:
      return "16bit";
    case headless::Depth::k32:
      return "float";
  }
  return "?";
}

// This name is the key that links a registered benchmark to its recorded rate. It must differ
// between cases, or their rates would be merged under one entry.
std::string CaseName(Engine engine, const RemapCase& remap_case, int threads) {
  const char* prefix = engine == Engine::kPelliwog ? "pelliwog"
                       : engine == Engine::kOpenCv ? "opencv"
                                                   : "plain";
  return std::string(prefix) + "/" + DepthName(remap_case.depth) + "/" + remap_case.filter_name +
         "/" + remap_case.size.Name() + "/threads:" + std::to_string(threads);
}

void RegisterCases(ModuleRemap& module) {
  for (const RemapCase& remap_case : AllCases()) {
    for (const int threads : kThreadCounts) {
      // The lambda runs after this loop has ended, so it holds its own copy of the case; only the
      // module is captured by reference.
      Register(CaseName(Engine::kPelliwog, remap_case, threads), threads,
               [&module, remap_case, threads](benchmark::State& state) {
                 RunModule(state, module, remap_case, threads);
               });
      Register(CaseName(Engine::kOpenCv, remap_case, threads), threads,
               [remap_case, threads](benchmark::State& state) {
                 RunOpenCv(state, remap_case, threads);
               });
    }
    // The plain loop has no threading of its own, so it is registered once per case. With two
    // engines at two thread counts, that makes five benchmarks per case.
    Register(CaseName(Engine::kPlainLoop, remap_case, 1), 1,
             [&module, remap_case](benchmark::State& state) {
               RunPlainLoop(state, module, remap_case);
             });
  }
}

}  // namespace remap_bench
