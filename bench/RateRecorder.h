// The console reporter of the benchmarks that end with a summary table: while Google Benchmark
// reports its runs, it keeps each benchmark's Mpixel/s counter for the summary.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// The console reporter, keeping each benchmark's Mpixel/s: the fastest repetition, the one that
// other work on the machine disturbed least, or Google Benchmark's median where it reports only
// the aggregates.
class RateRecorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  std::optional<double> RateOf(const std::string& name) const;

 private:
  std::map<std::string, std::vector<double>> rates_;  // every repetition reported
  std::map<std::string, double> medians_;             // Google Benchmark's own median
};

}  // namespace bench
