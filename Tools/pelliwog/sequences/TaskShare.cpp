#include "sequences/TaskShare.h"

#include <algorithm>
#include <vector>

#include "common/Errors.h"
#include "common/ValueParsers.h"

extern char** environ;

namespace pelliwog {

namespace {

constexpr int kMaxNumber = 999999999;  // nine digits, as frame numbers

// An index read from one array variable, with the count when the variables give it too.
struct Reading {
  std::string variable;
  int index = 0;
  int count = 0;  // 0 when the variable gives the index alone
};

std::optional<int> Number(const Environment& environment, const std::string& name, int min) {
  const auto found = environment.find(name);
  if (found == environment.end()) return std::nullopt;
  return ParseInteger(name, found->second, min, kMaxNumber);
}

std::string SharesText(int count) {
  return std::to_string(count) + " tasks, numbered from 0 to " + std::to_string(count - 1);
}

// With a count (auto/COUNT), the task ID itself is the share's index, so that any task can be
// submitted again alone (--array=2) or with some others and still render its own share. The
// array's IDs must then lie within the count.
Reading ReadSlurmId(const Environment& environment, int id, int count) {
  const std::string option = "--task auto/" + std::to_string(count);
  const std::string submit = "submit the array as --array=0-" + std::to_string(count - 1) +
                             ", or a part of it to run some tasks again";
  if (id >= count) {
    throw UsageError(option + ": SLURM_ARRAY_TASK_ID " + std::to_string(id) + " is outside the " +
                     SharesText(count) + ": with auto/COUNT the array's task IDs are the shares; " +
                     submit);
  }
  const auto max = Number(environment, "SLURM_ARRAY_TASK_MAX", 0);
  if (max && *max >= count) {
    throw UsageError(option + ": the variables disagree: the Slurm array's task IDs reach " +
                     std::to_string(*max) + " (SLURM_ARRAY_TASK_MAX), past the " +
                     SharesText(count) + "; " + submit);
  }
  return Reading{"SLURM_ARRAY_TASK_ID", id, 0};
}

// Without a count (auto), Slurm numbers the array's tasks by ID, from MIN to MAX in steps of
// STEP, and the share is the ID's place among them.
Reading ReadSlurmArray(const Environment& environment, int id) {
  const auto min = Number(environment, "SLURM_ARRAY_TASK_MIN", 0);
  const auto max = Number(environment, "SLURM_ARRAY_TASK_MAX", 0);
  if (!min || !max) {
    throw UsageError(
        "--task auto: SLURM_ARRAY_TASK_ID is set without SLURM_ARRAY_TASK_MIN and "
        "SLURM_ARRAY_TASK_MAX");
  }
  const int step = Number(environment, "SLURM_ARRAY_TASK_STEP", 1).value_or(1);
  const std::string tasks =
      std::to_string(*min) + "-" + std::to_string(*max) + ":" + std::to_string(step);
  if (id < *min || id > *max || (id - *min) % step != 0) {
    throw UsageError("--task auto: SLURM_ARRAY_TASK_ID " + std::to_string(id) +
                     " is not one of the array's tasks " + tasks);
  }
  if (*min == *max) {
    // Most likely one task of a larger array submitted again alone, which would otherwise
    // render every frame as the only share.
    throw UsageError("--task auto: the Slurm array holds one task (SLURM_ARRAY_TASK_ID " +
                     std::to_string(id) +
                     "), which may be one task of a larger array submitted again alone; give "
                     "the number of tasks as --task auto/COUNT, whose index is the task ID");
  }
  const int count = (*max - *min) / step + 1;
  const auto slurm_count = Number(environment, "SLURM_ARRAY_TASK_COUNT", 1);
  if (slurm_count && *slurm_count != count) {
    throw UsageError("--task auto: the variables disagree: SLURM_ARRAY_TASK_COUNT is " +
                     std::to_string(*slurm_count) + " but the tasks " + tasks + " are " +
                     std::to_string(count) +
                     "; submit the array with evenly spaced task IDs (--array=FIRST-LAST or "
                     "FIRST-LAST:STEP)");
  }
  return Reading{"SLURM_ARRAY_TASK_ID", (id - *min) / step, count};
}

// `given_count` is 0 when the command line gives none.
std::optional<Reading> ReadSlurm(const Environment& environment, int given_count) {
  const auto id = Number(environment, "SLURM_ARRAY_TASK_ID", 0);
  if (!id) return std::nullopt;
  return given_count > 0 ? ReadSlurmId(environment, *id, given_count)
                         : ReadSlurmArray(environment, *id);
}

// Kubernetes Indexed Jobs and AWS Batch array jobs give the index alone.
std::optional<Reading> ReadIndexOnly(const Environment& environment, const std::string& name) {
  const auto index = Number(environment, name, 0);
  if (!index) return std::nullopt;
  return Reading{name, *index, 0};
}

// `given_count` is 0 when the command line gives none.
TaskShare ReadArrayJob(int given_count, const Environment& environment) {
  std::vector<Reading> readings;
  for (auto reading :
       {ReadSlurm(environment, given_count), ReadIndexOnly(environment, "JOB_COMPLETION_INDEX"),
        ReadIndexOnly(environment, "AWS_BATCH_JOB_ARRAY_INDEX")}) {
    if (reading) readings.push_back(*reading);
  }
  if (readings.empty()) {
    throw UsageError(
        "--task auto: none of SLURM_ARRAY_TASK_ID, JOB_COMPLETION_INDEX and "
        "AWS_BATCH_JOB_ARRAY_INDEX is set; outside an array job give the share as --task "
        "INDEX/COUNT");
  }
  const Reading& first = readings.front();
  for (const Reading& other : readings) {
    if (other.index != first.index) {
      throw UsageError("--task auto: the variables disagree: " + first.variable + " gives task " +
                       std::to_string(first.index) + ", " + other.variable + " task " +
                       std::to_string(other.index));
    }
  }
  // Only Slurm without a given count reads a count, from the array.
  const int count = given_count > 0 ? given_count : first.count;
  if (count == 0) {
    throw UsageError("--task auto: " + first.variable +
                     " gives the task's index only; give the number of tasks as --task "
                     "auto/COUNT");
  }
  return TaskShare{first.index, count, first.variable};
}

}  // namespace

TaskShare ParseTaskShare(const std::string& option, const std::string& text,
                         const Environment& environment) {
  const std::size_t slash = text.find('/');
  const std::string head = text.substr(0, slash);
  if (head != "auto" && slash == std::string::npos) {
    throw UsageError(option + " '" + text +
                     "': expected INDEX/COUNT (from 0: 0/4 to 3/4), auto or auto/COUNT");
  }
  const int count =
      slash == std::string::npos ? 0 : ParseInteger(option, text.substr(slash + 1), 1, kMaxNumber);
  const TaskShare share = head == "auto"
                              ? ReadArrayJob(count, environment)
                              : TaskShare{ParseInteger(option, head, 0, kMaxNumber), count, option};
  if (share.index >= share.count) {
    throw UsageError(option + " '" + text + "': task " + std::to_string(share.index) +
                     (share.source == option ? "" : " (from " + share.source + ")") +
                     " is outside the " + SharesText(share.count));
  }
  return share;
}

Environment ProcessEnvironment() {
  Environment environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return environment;
}

std::optional<FrameRange> FramesOfShare(const FrameRange& frames, const TaskShare& share) {
  const int total = frames.count();
  const int base = total / share.count;
  const int larger = total % share.count;  // shares that take one frame more
  const int size = base + (share.index < larger ? 1 : 0);
  if (size == 0) return std::nullopt;
  const int start = share.index * base + std::min(share.index, larger);
  return FrameRange{frames.first + start * frames.step,
                    frames.first + (start + size - 1) * frames.step, frames.step};
}

}  // namespace pelliwog
