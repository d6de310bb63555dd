// What became of each frame of one run, and how long its stages took: the content of the report
// a farm's dashboard or a wrapper script reads after a task.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runs/Progress.h"
#include "sequences/Sequence.h"
#include "sequences/TaskShare.h"

namespace pelliwog {

struct FrameFailure {
  int frame = 0;
  std::string message;
};

struct RunRecord {
  std::optional<TaskShare> task;     // none without --task
  std::optional<FrameRange> frames;  // the frames this run was given; none for an empty share
  std::vector<int> written;
  std::vector<int> skipped;  // kept by --skip-existing
  std::vector<FrameFailure> failed;
  std::vector<int> unfinished;  // not reached: a frame that could not be written stopped the run
  StageTimes times;
  double seconds = 0.0;  // the whole run
  std::string error;     // what stopped the run before its frames rendered, if anything
  int exit_code = 0;
};

}  // namespace pelliwog
