// Times each pixel function over a 1920 × 1080 output the way the host calls it: once per pixel,
// through a function pointer, on one thread, with the map pixel as `in`. The map is a barrel lens
// distortion and the input a detailed image, so reads scatter as they do in real work.
//
// Each distortion runs as FilterImageN itself (FilterImage/...), as the prepared function the
// render handler hands the host, on each instruction set this processor runs (prepared-Sse2/...),
// and beside them OpenCV's cv::remap with the nearest interpolation on the same frame and one
// thread, its conversion of the ST map to pixel coordinates included as in remap_bench
// (opencv/...). Thread CPU time. The closing table gives each rate, and the prepared function's
// ratio, on the instruction set the module runs here, to OpenCV and to FilterImageN; with
// repetitions, each rate is the fastest, the least disturbed by the machine's other work.
//
//   kernel_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "DetailedImage.h"
#include "LensDistortionMap.h"
#include "OpenCvRemap.h"
#include "PixelFunctions.h"
#include "PreparedDistortion.h"
#include "RateRecorder.h"
#include "RenderInfo.h"

namespace kernel_bench {
namespace {

namespace kernels = pelliwog::kernels;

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
RenderInfo InfoOf(Frame<Pixel>& frame, A_long filter) {
  RenderInfo info{};
  info.map_world = frame.map.get();
  info.input_world = frame.input.get();
  info.filter = filter;
  info.mode = MODE_DISTORT;
  info.offset = OFFSET_HALF_PIXEL;  // as ST maps are decoded
  info.premultiply = 0;
  return info;
}

void CountPixels(benchmark::State& state) {
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(kWidth) * kHeight * state.iterations() / 1e6,
                         benchmark::Counter::kIsRate);
}

template <typename Pixel>
void RunOverFrame(benchmark::State& state, kernels::PixelCall<Pixel> call, Frame<Pixel>& frame) {
  for (auto _ : state) {
    for (A_long y = 0; y < kHeight; ++y) {
      Pixel* in = frame.map.row(y);
      Pixel* out = frame.output.row(y);
      for (A_long x = 0; x < kWidth; ++x) call.function(call.refcon, x, y, in + x, out + x);
    }
    benchmark::ClobberMemory();
  }
  CountPixels(state);
}

// A distortion case: one depth and filter, and OpenCV's interpolation beside it.
template <typename Pixel>
struct Distortion {
  std::string depth;
  std::string filter_name;
  A_long filter;
  PixelFunction<Pixel> plain;
  kernels::PixelCall<Pixel> (*prepare)(RenderInfo*, kernels::PreparedDistortion*,
                                       kernels::InstructionSet);
  remap_bench::ChannelType channels;
  int interpolation;
  std::string interpolation_name;

  std::string Name(const std::string& engine) const {
    return engine + "/" + depth + "/" + filter_name;
  }
};

std::string PreparedEngine(kernels::InstructionSet set) {
  return std::string("prepared-") + kernels::NameOf(set);
}

void Register(const std::string& name, const std::function<void(benchmark::State&)>& body) {
  benchmark::RegisterBenchmark(name.c_str(), body)->Unit(benchmark::kMillisecond);
}

template <typename Pixel>
void RegisterDistortion(const Distortion<Pixel>& d) {
  Register(d.Name("FilterImage"), [d](benchmark::State& state) {
    Frame<Pixel>& frame = FrameOf<Pixel>();
    RenderInfo info = InfoOf(frame, d.filter);
    RunOverFrame<Pixel>(state, {d.plain, &info}, frame);
  });
  for (const kernels::InstructionSet set : kernels::kEveryInstructionSet) {
    if (!kernels::Runs(set)) continue;
    Register(d.Name(PreparedEngine(set)), [d, set](benchmark::State& state) {
      Frame<Pixel>& frame = FrameOf<Pixel>();
      RenderInfo info = InfoOf(frame, d.filter);
      kernels::PreparedDistortion prepared;  // once per frame in the module; once here
      RunOverFrame<Pixel>(state, d.prepare(&info, &prepared, set), frame);
    });
  }
  Register(d.Name("opencv"), [d](benchmark::State& state) {
    cv::setNumThreads(1);
    Frame<Pixel>& frame = FrameOf<Pixel>();
    remap_bench::OpenCvRemap remap(*frame.map.get(), *frame.input.get(), d.channels);
    for (auto _ : state) remap.Run(d.interpolation);
    CountPixels(state);
  });
}

template <typename Pixel>
void RegisterBlank(const std::string& name, PixelFunction<Pixel> function) {
  Register(name, [function](benchmark::State& state) {
    Frame<Pixel>& frame = FrameOf<Pixel>();
    RenderInfo info = InfoOf(frame, 0);
    RunOverFrame<Pixel>(state, {function, &info}, frame);
  });
}

struct SummaryCase {
  std::string depth;
  std::string filter_name;
  std::string interpolation_name;
};

template <typename Pixel>
void Add(const Distortion<Pixel>& d, std::vector<SummaryCase>* summary) {
  RegisterDistortion(d);
  summary->push_back({d.depth, d.filter_name, d.interpolation_name});
}

// Registers every case; the distortions, in the order of the closing table.
std::vector<SummaryCase> RegisterAll() {
  std::vector<SummaryCase> summary;
  using remap_bench::ChannelType;
  const char* const bilinear = ChoiceOf(kFilterPopup, FILTER_BILINEAR)->name;
  Add(Distortion<PF_Pixel>{"8bit", bilinear, FILTER_BILINEAR, FilterImage8,
                           kernels::PrepareFilterImage8, ChannelType::kUint8, cv::INTER_LINEAR,
                           "INTER_LINEAR"},
      &summary);
  Add(Distortion<PF_Pixel16>{"16bit", bilinear, FILTER_BILINEAR, FilterImage16,
                             kernels::PrepareFilterImage16, ChannelType::kUint16, cv::INTER_LINEAR,
                             "INTER_LINEAR"},
      &summary);
  for (const remap_bench::OpenCvCounterpart& c : remap_bench::kOpenCvCounterparts) {
    Add(Distortion<PF_PixelFloat>{"float", ChoiceOf(kFilterPopup, c.filter)->name, c.filter,
                                  FilterImage32, kernels::PrepareFilterImage32, ChannelType::kFloat,
                                  c.interpolation, c.interpolation_name},
        &summary);
  }
  RegisterBlank<PF_Pixel>("FilterImage8_blank", FilterImage8_blank);
  RegisterBlank<PF_Pixel16>("FilterImage16_blank", FilterImage16_blank);
  RegisterBlank<PF_PixelFloat>("FilterImage32_blank", FilterImage32_blank);
  return summary;
}

std::string Fixed(const std::optional<double>& value, int decimals, const char* unit = "") {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f%s", decimals, *value, unit);
  return text;
}

std::optional<double> Quotient(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a || !b || *b <= 0.0) return std::nullopt;
  return *a / *b;
}

void PrintSummary(const std::vector<SummaryCase>& summary, const bench::RateRecorder& recorder) {
  const kernels::InstructionSet best = kernels::BestInstructionSet();
  std::cout << "\nMpixel/s, one thread, " << kWidth << "x" << kHeight
            << "; the module runs the prepared functions on " << kernels::NameOf(best) << "\n\n"
            << "| depth | filter | OpenCV peer | FilterImage |";
  for (const kernels::InstructionSet set : kernels::kEveryInstructionSet) {
    if (kernels::Runs(set)) std::cout << " " << PreparedEngine(set) << " |";
  }
  std::cout << " OpenCV | prepared ÷ OpenCV | prepared ÷ FilterImage |\n|---|---|---|---|";
  for (const kernels::InstructionSet set : kernels::kEveryInstructionSet) {
    if (kernels::Runs(set)) std::cout << "---|";
  }
  std::cout << "---|---|---|\n";
  for (const SummaryCase& c : summary) {
    const auto rate = [&](const std::string& engine) {
      return recorder.RateOf(engine + "/" + c.depth + "/" + c.filter_name);
    };
    if (!rate("FilterImage") && !rate(PreparedEngine(best)) && !rate("opencv")) continue;
    std::cout << "| " << c.depth << " | " << c.filter_name << " | " << c.interpolation_name << " | "
              << Fixed(rate("FilterImage"), 1) << " |";
    for (const kernels::InstructionSet set : kernels::kEveryInstructionSet) {
      if (kernels::Runs(set)) std::cout << " " << Fixed(rate(PreparedEngine(set)), 1) << " |";
    }
    const std::optional<double> prepared = rate(PreparedEngine(best));
    std::cout << " " << Fixed(rate("opencv"), 1) << " | "
              << Fixed(Quotient(prepared, rate("opencv")), 2, "×") << " | "
              << Fixed(Quotient(prepared, rate("FilterImage")), 2, "×") << " |\n";
  }
}

}  // namespace
}  // namespace kernel_bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const auto summary = kernel_bench::RegisterAll();
  bench::RateRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  kernel_bench::PrintSummary(summary, recorder);
  return 0;
}
