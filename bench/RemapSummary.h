// What the remap benchmark concludes: the measured rates gathered while Google Benchmark reports
// them, then one row per case and thread count with Pelliwog's rate beside OpenCV's, their ratio,
// Pelliwog's two-thread scaling and what the host adds over a plain loop. Printed as a markdown
// table and written as CSV on request.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "RateRecorder.h"
#include "RemapCases.h"

namespace remap_bench {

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

std::vector<SummaryRow> Summarise(const bench::RateRecorder& recorder);
void PrintSummary(std::ostream& out, const std::vector<SummaryRow>& rows);
// False when the file cannot be written.
bool WriteCsv(const std::string& path, const std::vector<SummaryRow>& rows);

}  // namespace remap_bench
