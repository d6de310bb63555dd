/*
 * Turns a clean run's call log into faults to inject, in log order: each call is named by its
 * service and its occurrence count, so a later run can fail just that call.
 */
#include "FaultPoints.h"

#include <map>

#include "FaultRules.h"

std::string FaultPoint::Describe() const {
  return fault.service + " #" + std::to_string(fault.nth) +
         (fault.null_result ? " (null result)" : " (code " + std::to_string(fault.code) + ")");
}

std::vector<FaultPoint> FaultPointsOf(const std::vector<std::string>& clean_calls) {
  std::vector<FaultPoint> points;
  std::map<std::string, int> seen;
  for (std::size_t i = 0; i < clean_calls.size(); ++i) {
    const std::string& service = clean_calls[i];
    // Counts from 1: in a log of A, B, A the second A has nth 2 and position 2.
    const int nth = ++seen[service];
    const ServiceRule& rule = RuleFor(service);
    if (rule.fails_with_code) {
      points.push_back({i, headless::Fault{service, nth, rule.injected_code, false}});
    }
    if (rule.fails_with_null) {
      points.push_back({i, headless::Fault{service, nth, PF_Err_NONE, true}});
    }
  }
  return points;
}
