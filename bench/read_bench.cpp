// Reading a 3840 x 2160 RGBA float OpenEXR frame: pelliwog's own read into a host world (what
// `pelliwog distort` does for each frame) beside OpenImageIO's whole-image read of the same file
// into a float buffer, in one process. The frame is the tool's test chart, written once by
// the tool's own writer (zip-compressed, as OpenImageIO writes by default) in a scratch folder.
//
// With repetitions, each figure is the fastest repetition: on a shared machine, the least
// disturbed; random interleaving spreads the disturbance over both alike.
//
//   read_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <OpenImageIO/imageio.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "FileBench.h"
#include "files/ImageFiles.h"
#include "files/OutputFiles.h"
#include "maps/TestPattern.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

std::string g_frame;
// Both reads keep their memory from one read to the next, as a sequence does: the tool's frame
// reader through its pixel recycler, OpenImageIO's read in one buffer. Both are filled once
// before any timing.
std::shared_ptr<headless::PixelRecycler> g_recycler;
std::vector<float> g_pixels;

// Seconds of processor time the whole process has used, on every thread.
double ProcessSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs `read` once per iteration; counts the processor time of all threads per read as well,
// which the machine's other tenants disturb less than the elapsed time.
template <class Read>
void Measure(benchmark::State& state, Read read) {
  double processor = 0.0;
  for (auto _ : state) {
    const double before = ProcessSeconds();
    read();
    processor += ProcessSeconds() - before;
  }
  state.counters["all_threads_cpu_ms"] = 1000.0 * processor / state.iterations();
}

void WriteChart(const std::string& path) {
  headless::World chart(kWidth, kHeight, headless::Depth::k32);
  for (int y = 0; y < kHeight; ++y) {
    PF_PixelFloat* row = chart.row<PF_PixelFloat>(y);
    for (int x = 0; x < kWidth; ++x) {
      const pelliwog::Rgba c = pelliwog::TestPatternPixel(x, y, kWidth, kHeight);
      row[x] = PF_PixelFloat{c.alpha, c.red, c.green, c.blue};
    }
  }
  pelliwog::WriteImage(chart, path);
}

void BM_PelliwogReadWorld(benchmark::State& state) {
  Measure(state, [] {
    auto world =
        pelliwog::ReadWorld(g_frame, pelliwog::ImageRole::kInput, headless::Depth::k32, g_recycler);
    benchmark::DoNotOptimize(world->row<PF_PixelFloat>(0));
  });
}

void BM_OpenImageIoReadImage(benchmark::State& state) {
  Measure(state, [&state] {
    auto in = OIIO::ImageInput::open(g_frame);
    const OIIO::ImageSpec& spec = in->spec();
    if (!in->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::FLOAT, g_pixels.data())) {
      state.SkipWithError("read_image failed");
    }
    benchmark::DoNotOptimize(g_pixels.data());
  });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  const file_bench::ScratchFolder folder("read_bench");
  g_frame = folder.File("chart.exr");
  WriteChart(g_frame);
  g_recycler = std::make_shared<headless::PixelRecycler>();
  pelliwog::ReadWorld(g_frame, pelliwog::ImageRole::kInput, headless::Depth::k32, g_recycler);
  g_pixels.assign(static_cast<std::size_t>(kWidth) * kHeight * 4, 0.0f);
  file_bench::Register("BM_PelliwogReadWorld", BM_PelliwogReadWorld);
  file_bench::Register("BM_OpenImageIoReadImage", BM_OpenImageIoReadImage);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
