// One task's share of a sequence when an array job splits it over many machines.
//
// `--task INDEX/COUNT` names the share directly (INDEX from 0). `--task auto/COUNT` reads INDEX
// from what the farm's array job sets in the task's environment:
//   Slurm       SLURM_ARRAY_TASK_ID, the task ID itself: the array is submitted as
//               "--array=0-(COUNT-1)", and any part of it ("--array=2", "--array=1,3") can be
//               submitted again later, each task still rendering its own share
//   Kubernetes  JOB_COMPLETION_INDEX (Indexed Jobs)
//   AWS Batch   AWS_BATCH_JOB_ARRAY_INDEX (array jobs)
// `--task auto` (Slurm only) takes the count from the array as submitted: SLURM_ARRAY_TASK_ID
// with SLURM_ARRAY_TASK_MIN, _MAX and, when given, _STEP and _COUNT, so that "--array=10-25:5"
// has the tasks 10, 15, 20, 25, shares 0 to 3. A part of such an array submitted again alone
// would be read as a smaller array: an array of one task is refused, since it is most likely
// one task submitted again.
// The variables disagree, and the share is refused, when two of them give different indices, a
// Slurm array submitted for auto/COUNT has task IDs from COUNT up, or, for auto, Slurm's task IDs
// are not evenly spaced (an array such as "--array=1,2,7": its COUNT differs from what MIN, MAX
// and STEP span), since a share read from such an array would leave frames to no task.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "sequences/Sequence.h"

namespace pelliwog {

using Environment = std::map<std::string, std::string>;

struct TaskShare {
  int index = 0;
  int count = 1;
  std::string source;  // "--task", or the variable the index was read from
};

// Parses the value of `option` ("INDEX/COUNT", "auto" or "auto/COUNT"), reading `environment` for
// "auto". Throws UsageError with the reason when the index is outside the count, no array
// variable is set, a variable is malformed or the variables disagree.
TaskShare ParseTaskShare(const std::string& option, const std::string& text,
                         const Environment& environment);

// The process's own environment, as ParseTaskShare reads it.
Environment ProcessEnvironment();

// The frames of `frames` that share `share.index` of `share.count` renders: a contiguous run, the
// shares covering every frame once, in order, their sizes differing by one frame at most (the
// first shares take the larger size). Empty when there are more shares than frames.
std::optional<FrameRange> FramesOfShare(const FrameRange& frames, const TaskShare& share);

}  // namespace pelliwog
