// Runs the built pelliwog binary as a user would, capturing its exit code and output.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace pelliwog_test {

// The binary under test and the module built beside it.
std::string ToolPath();
std::string ModulePath();

struct ToolResult {
  int exit_code = -1;  // -1 when a signal ended the process
  int signal = 0;
  std::string out;
  std::string err;
};

// Extra environment entries ("NAME=value") on top of the test's own environment.
using Environment = std::vector<std::string>;

// Runs `pelliwog args...` to completion.
ToolResult RunTool(const std::vector<std::string>& args, const Environment& extra = {});

// A run left going in the background, for tests that signal it mid-way or run two at once.
class RunningTool {
 public:
  // `wrapper`, when given, is a program (found on the PATH) and its arguments that runs the
  // tool, as "unshare --pid --fork" does.
  explicit RunningTool(const std::vector<std::string>& args,
                       const std::vector<std::string>& wrapper = {});
  ~RunningTool();  // kills the process if the test did not wait for it
  RunningTool(const RunningTool&) = delete;
  RunningTool& operator=(const RunningTool&) = delete;

  void Signal(int signal_number);
  bool Finished();  // without waiting
  ToolResult Wait();

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool finished_ = false;
  std::string out_path_;
  std::string err_path_;
};

}  // namespace pelliwog_test
