// What the remap benchmark concludes: the measured rates gathered while Google Benchmark reports
// them, then one row per case and thread count with Pelliwog's rate beside OpenCV's, their ratio,
// Pelliwog's two-thread scaling and what the host adds over a plain loop. Printed as a markdown
// table and written as CSV on request.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "RemapCases.h"

namespace remap_bench {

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

struct SummaryRow {
  RemapCase remap_case;
  int threads;
  std::optional<double> pelliwog;  // Mpixel/s through the host
  std::optional<double> opencv;
  std::optional<double> plain;                  // one thread only
  std::optional<double> ratio;                  // pelliwog ÷ opencv
  std::optional<double> scaling;                // two threads: this rate ÷ the one-thread rate
  std::optional<double> host_overhead_percent;  // one thread: time over the plain loop's
};

std::vector<SummaryRow> Summarise(const RateRecorder& recorder);
void PrintSummary(std::ostream& out, const std::vector<SummaryRow>& rows);
// False when the file cannot be written.
bool WriteCsv(const std::string& path, const std::vector<SummaryRow>& rows);

}  // namespace remap_bench
