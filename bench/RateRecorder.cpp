/*
 * Collects the Mpixel/s counter of each successful run on its way to the console, then answers
 * with one rate per benchmark name.
 */
#include "RateRecorder.h"

#include <algorithm>

namespace bench {

void RateRecorder::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    const auto counter = run.counters.find("Mpixel/s");
    if (run.error_occurred || counter == run.counters.end()) continue;
    // The function name leaves out suffixes such as "/real_time", so a lookup by the registered
    // name still matches.
    const std::string& name = run.run_name.function_name;
    if (run.run_type == Run::RT_Iteration) {
      rates_[name].push_back(counter->second.value);
    } else if (run.aggregate_name == "median") {
      medians_[name] = counter->second.value;
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

std::optional<double> RateRecorder::RateOf(const std::string& name) const {
  const auto found = rates_.find(name);
  if (found != rates_.end() && !found->second.empty()) {
    return *std::max_element(found->second.begin(), found->second.end());
  }
  // Used only when no single repetition was recorded.
  if (const auto median = medians_.find(name); median != medians_.end()) return median->second;
  return std::nullopt;
}

}  // namespace bench
