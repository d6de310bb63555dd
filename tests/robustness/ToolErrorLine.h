// The tool's own error line in what a run printed on stderr.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ToolRunner.h"

namespace pelliwog_test {

// The lines of stderr that start with "pelliwog: error: ". Progress notes may stand before it.
inline std::vector<std::string> ErrorLines(const ToolResult& run) {
  std::vector<std::string> lines;
  std::istringstream in(run.err);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("pelliwog: error: ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// Exit code 1 after exactly one error line, the last one, naming `subject` first.
inline testing::AssertionResult StoppedWithOneErrorAbout(const ToolResult& run,
                                                         const std::string& subject) {
  const std::vector<std::string> lines = ErrorLines(run);
  if (run.signal != 0) return testing::AssertionFailure() << "died of signal " << run.signal;
  if (run.exit_code != 1) return testing::AssertionFailure() << "exit code " << run.exit_code;
  if (lines.size() != 1) return testing::AssertionFailure() << "error lines: " << run.err;
  if (run.err.size() < lines[0].size() + 1 ||
      run.err.compare(run.err.size() - lines[0].size() - 1, std::string::npos, lines[0] + "\n") !=
          0) {
    return testing::AssertionFailure() << "the error is not the last line: " << run.err;
  }
  if (lines[0].rfind("pelliwog: error: " + subject, 0) != 0) {
    return testing::AssertionFailure() << "the error does not name " << subject << ": " << run.err;
  }
  return testing::AssertionSuccess();
}

}  // namespace pelliwog_test
