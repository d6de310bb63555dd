// The two kinds of failure a user can meet, and the exit code each one ends the run with.
#pragma once

#include <stdexcept>
#include <string>

namespace pelliwog {

enum ExitCode {
  kExitOk = 0,
  kExitRunFailed = 1,     // files, formats or the effect module failed
  kExitUsage = 2,         // the command line is malformed
  kExitInterrupted = 130  // SIGINT or SIGTERM; the frame being written is discarded
};

// The command line is malformed: an unknown option, a missing or malformed value.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The command line is sound but the work failed: a file, a format or the effect module.
class RunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Library messages may span several lines and end in a newline; the tool's errors are one line.
inline std::string OneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace pelliwog
