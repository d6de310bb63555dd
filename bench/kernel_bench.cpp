// Times each pixel function over a 1920 × 1080 output the way the host calls it: once per pixel,
// through a function pointer, on one thread, with the map pixel as `in`. The map is a barrel lens
// distortion and the input a detailed image, so reads scatter as they do in real work.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchWorld.h"
#include "DetailedImage.h"
#include "LensDistortionMap.h"
#include "PixelFunctions.h"
#include "RenderInfo.h"

namespace kernel_bench {
namespace {

constexpr A_long kWidth = 1920;
constexpr A_long kHeight = 1080;

template <typename Pixel>
struct Frame {
  BenchWorld<Pixel> map{kWidth, kHeight};
  BenchWorld<Pixel> input{kWidth, kHeight};
  BenchWorld<Pixel> output{kWidth, kHeight};

  Frame() {
    FillLensMap<Pixel>(map);
    FillDetailed<Pixel>(input);
  }
};

// One frame per depth, built on first use and shared by that depth's cases.
template <typename Pixel>
Frame<Pixel>& FrameOf() {
  static Frame<Pixel> frame;
  return frame;
}

template <typename Pixel>
void RunOverFrame(benchmark::State& state, PixelFunction<Pixel> function, A_long filter) {
  Frame<Pixel>& frame = FrameOf<Pixel>();
  RenderInfo info{};
  info.map_world = frame.map.get();
  info.input_world = frame.input.get();
  info.filter = filter;
  info.mode = 1;
  info.offset = 1;  // half pixel, as ST maps are decoded
  info.premultiply = 0;
  for (auto _ : state) {
    for (A_long y = 0; y < kHeight; ++y) {
      Pixel* in = frame.map.row(y);
      Pixel* out = frame.output.row(y);
      for (A_long x = 0; x < kWidth; ++x) function(&info, x, y, in + x, out + x);
    }
    benchmark::ClobberMemory();
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(kWidth) * kHeight * state.iterations() / 1e6,
                         benchmark::Counter::kIsRate);
}

template <typename Pixel>
void Register(const std::string& name, PixelFunction<Pixel> function, A_long filter) {
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
    RunOverFrame<Pixel>(state, function, filter);
  })->Unit(benchmark::kMillisecond);
}

void RegisterAll() {
  Register<PF_Pixel>("FilterImage8/bilinear", FilterImage8, 2);
  Register<PF_Pixel16>("FilterImage16/bilinear", FilterImage16, 2);
  Register<PF_PixelFloat>("FilterImage32/nearest", FilterImage32, 1);
  Register<PF_PixelFloat>("FilterImage32/bilinear", FilterImage32, 2);
  Register<PF_PixelFloat>("FilterImage32/bicubic", FilterImage32, 3);
  Register<PF_PixelFloat>("FilterImage32/lanczos6", FilterImage32, 4);
  Register<PF_Pixel>("FilterImage8_blank", FilterImage8_blank, 0);
  Register<PF_Pixel16>("FilterImage16_blank", FilterImage16_blank, 0);
  Register<PF_PixelFloat>("FilterImage32_blank", FilterImage32_blank, 0);
}

}  // namespace
}  // namespace kernel_bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  kernel_bench::RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
