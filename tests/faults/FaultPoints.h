// Fault points of one clean run: every host call it made, each failed alone in a later run, once
// with an error code and, for services that hand back a pointer, once with a null result.
#pragma once

#include <string>
#include <vector>

#include "headless/Host.h"

struct FaultPoint {
  std::size_t position = 0;  // index of the failed call in the clean run's call log
  headless::Fault fault;
  std::string Describe() const;
};

std::vector<FaultPoint> FaultPointsOf(const std::vector<std::string>& clean_calls);
