// Pelliwog beside OpenCV's cv::remap, in one process and one run: float RGBA frames of
// 1920 × 1080 and 3840 × 2160 redrawn through a barrel-lens ST map with each filter, and the
// 8 and 16-bit kernels against INTER_LINEAR at their depth, on 1 and 2 threads. Pelliwog runs as
// a host runs it (the built module through the headless host); a plain loop over the pixel
// function shows what the host adds. Ends with a summary table; --csv FILE also writes it as CSV.
//
// With repetitions, each figure is the fastest repetition: on a shared machine, the least
// disturbed; random interleaving spreads the disturbance over all the cases alike.
//
//   remap_bench [--csv FILE] [Google Benchmark flags, e.g. --benchmark_filter=3840x2160]
//   remap_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true --csv F
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <string>

#include "PelliwogRemap.h"
#include "RemapCases.h"
#include "RemapSummary.h"

namespace {

struct CsvFlag {
  std::string path;
  bool malformed = false;
};

// Takes --csv FILE or --csv=FILE out of argv, leaving the rest to Google Benchmark.
CsvFlag TakeCsvFlag(int& argc, char** argv) {
  CsvFlag flag;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--csv") == 0) {
      if (i + 1 >= argc) {
        flag.malformed = true;
      } else {
        flag.path = argv[++i];
      }
    } else if (std::strncmp(arg, "--csv=", 6) == 0) {
      flag.path = arg + 6;
      flag.malformed = flag.path.empty();
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return flag;
}

}  // namespace

int main(int argc, char** argv) {
  const CsvFlag csv = TakeCsvFlag(argc, argv);
  if (csv.malformed) {
    std::cerr << "remap_bench: --csv needs a file name, e.g. --csv remap.csv\n";
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  std::string error;
  const auto module = remap_bench::ModuleRemap::Load(&error);
  if (!module) {
    std::cerr << "remap_bench: cannot load the Pelliwog module: " << error << "\n";
    return 1;
  }
  remap_bench::RegisterCases(*module);
  bench::RateRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();

  const auto rows = remap_bench::Summarise(recorder);
  remap_bench::PrintSummary(std::cout, rows);
  if (!csv.path.empty() && !remap_bench::WriteCsv(csv.path, rows)) {
    std::cerr << "remap_bench: cannot write the summary to " << csv.path << "\n";
    return 1;
  }
  return 0;
}
