// Array-job tasks: the share of a frame range each task renders, and how --task reads it from the
// command line or from the variables Slurm, Kubernetes and AWS Batch set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Errors.h"
#include "sequences/TaskShare.h"

namespace pelliwog {
namespace {

// Lists the range's frames, last included when the step lands on it: 0-100 by 7 ends at 98, as 105
// lies past last.
std::vector<int> Frames(const FrameRange& range) {
  std::vector<int> frames;
  for (int frame = range.first; frame <= range.last; frame += range.step) frames.push_back(frame);
  return frames;
}

// --- Shares ------------------------------------------------------------------------------------

TEST(TaskShares, CoverEveryFrameOnceInOrderWithSizesDifferingByOneAtMost) {
  // The ranges hold 24, 4, 15 and 1 frames. 0-100 by 7 is the one whose last frame, 100, is off
  // the step.
  for (const FrameRange range : {FrameRange{1001, 1024, 1}, FrameRange{1, 10, 3},
                                 FrameRange{0, 100, 7}, FrameRange{5, 5, 1}}) {
    // Going up to 30 shares takes each range past its number of frames, so empty shares are tested
    // as well.
    for (int count = 1; count <= 30; ++count) {
      std::vector<int> joined;
      // These start at the opposite extremes, so the first share sets both: no share can hold more
      // than all frames or fewer than none.
      int smallest = range.count(), largest = 0;
      for (int index = 0; index < count; ++index) {
        const auto share = FramesOfShare(range, TaskShare{index, count, "--task"});
        // An empty share counts as size 0 here, before the loop skips it: 4 frames in 30 shares
        // must give sizes 1 and 0, never 2.
        const int size = share ? share->count() : 0;
        smallest = std::min(smallest, size);
        largest = std::max(largest, size);
        if (!share) continue;
        EXPECT_EQ(share->step, range.step);
        for (const int frame : Frames(*share)) joined.push_back(frame);
      }
      // Comparing the joined list with the whole range catches a frame left out, one given twice
      // and shares out of order all at once.
      EXPECT_EQ(joined, Frames(range))
          << range.first << "-" << range.last << "x" << range.step << " in " << count << " shares";
      EXPECT_LE(largest - smallest, 1) << count << " shares";
    }
  }
}

TEST(TaskShares, GiveTheLargerSharesFirstAndKeepTheStep) {
  // 1, 4, 7, 10 in three shares: {1, 4}, {7}, {10}.
  const FrameRange range{1, 10, 3};
  // Four frames over three shares leave one over, and it goes to index 0. Checking the first and
  // last share pins that down, since {1}, {4}, {7, 10} would be just as even.
  const auto first = FramesOfShare(range, TaskShare{0, 3, "--task"});
  const auto last = FramesOfShare(range, TaskShare{2, 3, "--task"});
  ASSERT_TRUE(first && last);
  EXPECT_EQ(Frames(*first), (std::vector<int>{1, 4}));
  EXPECT_EQ(Frames(*last), (std::vector<int>{10}));
  // Two frames fill indices 0 and 1 with one each, so index 2 gets an empty optional rather than a
  // range with no frames.
  EXPECT_FALSE(FramesOfShare(FrameRange{1, 2, 1}, TaskShare{2, 3, "--task"}))
      << "a third task of two frames has nothing to do";
}

// --- Reading the share -------------------------------------------------------------------------

struct AcceptCase {
  // Becomes the test's name suffix, so it has to be unique in its suite and hold only letters,
  // digits and underscores.
  std::string name;
  std::string text;
  // Handed to ParseTaskShare directly, so a case does not touch the process's own environment.
  Environment environment;
  int index;
  int count;
  // Where the index came from: the option's name when it was typed as INDEX/COUNT, else the
  // variable that gave it.
  std::string source;
};

class TaskShareAccepts : public testing::TestWithParam<AcceptCase> {};

TEST_P(TaskShareAccepts, ReadsIndexCountAndSource) {
  const TaskShare share = ParseTaskShare("--task", GetParam().text, GetParam().environment);
  EXPECT_EQ(share.index, GetParam().index);
  EXPECT_EQ(share.count, GetParam().count);
  EXPECT_EQ(share.source, GetParam().source);
}

// Task 2 of an array submitted as 0-3. No step variable is set, yet the four IDs must still be
// read as evenly spaced by one.
const Environment kSlurmTask2Of4 = {{"SLURM_ARRAY_TASK_ID", "2"},
                                    {"SLURM_ARRAY_TASK_MIN", "0"},
                                    {"SLURM_ARRAY_TASK_MAX", "3"},
                                    {"SLURM_ARRAY_TASK_COUNT", "4"}};

// Takes the map by value, so the caller's constant stays as it was; an existing name is
// overwritten, a new one added.
Environment With(Environment environment, const std::string& name, const std::string& value) {
  environment[name] = value;
  return environment;
}

// For plain auto the expected index is (ID - MIN) / STEP and the count (MAX - MIN) / STEP + 1,
// with a step of 1 when none is set. ID 1001 in 1000-1005 gives 1 of 6; ID 8 in 0-15 by 4 gives 2
// of 4, as 15 / 4 rounds down to 3. With auto/COUNT the ID is the index and COUNT the count,
// whatever the array's own size: ID 3 of an array 1-3 is still 3 of 4. When Slurm and another
// variable agree, Slurm's is named as the source.
INSTANTIATE_TEST_SUITE_P(
    Shares, TaskShareAccepts,
    testing::Values(
        AcceptCase{"Given", "2/4", {}, 2, 4, "--task"},
        AcceptCase{"GivenIgnoresTheVariables", "0/1", kSlurmTask2Of4, 0, 1, "--task"},
        AcceptCase{"Slurm", "auto", kSlurmTask2Of4, 2, 4, "SLURM_ARRAY_TASK_ID"},
        AcceptCase{"SlurmWithACount", "auto/4", kSlurmTask2Of4, 2, 4, "SLURM_ARRAY_TASK_ID"},
        // With a count the task ID is the index: a task submitted again alone keeps its share.
        AcceptCase{"SlurmTaskSubmittedAgainAlone",
                   "auto/4",
                   {{"SLURM_ARRAY_TASK_ID", "2"},
                    {"SLURM_ARRAY_TASK_MIN", "2"},
                    {"SLURM_ARRAY_TASK_MAX", "2"},
                    {"SLURM_ARRAY_TASK_COUNT", "1"}},
                   2,
                   4,
                   "SLURM_ARRAY_TASK_ID"},
        AcceptCase{"SlurmSomeTasksSubmittedAgain",
                   "auto/4",
                   {{"SLURM_ARRAY_TASK_ID", "3"},
                    {"SLURM_ARRAY_TASK_MIN", "1"},
                    {"SLURM_ARRAY_TASK_MAX", "3"},
                    {"SLURM_ARRAY_TASK_COUNT", "2"}},
                   3,
                   4,
                   "SLURM_ARRAY_TASK_ID"},
        AcceptCase{"SlurmArrayNotFromZero",
                   "auto",
                   {{"SLURM_ARRAY_TASK_ID", "1001"},
                    {"SLURM_ARRAY_TASK_MIN", "1000"},
                    {"SLURM_ARRAY_TASK_MAX", "1005"}},
                   1,
                   6,
                   "SLURM_ARRAY_TASK_ID"},
        AcceptCase{"SlurmArrayWithAStep",
                   "auto",
                   {{"SLURM_ARRAY_TASK_ID", "12"},
                    {"SLURM_ARRAY_TASK_MIN", "0"},
                    {"SLURM_ARRAY_TASK_MAX", "12"},
                    {"SLURM_ARRAY_TASK_STEP", "4"},
                    {"SLURM_ARRAY_TASK_COUNT", "4"}},
                   3,
                   4,
                   "SLURM_ARRAY_TASK_ID"},
        AcceptCase{"SlurmStepWithMaxOffTheStep",
                   "auto",
                   {{"SLURM_ARRAY_TASK_ID", "8"},
                    {"SLURM_ARRAY_TASK_MIN", "0"},
                    {"SLURM_ARRAY_TASK_MAX", "15"},
                    {"SLURM_ARRAY_TASK_STEP", "4"}},
                   2,
                   4,
                   "SLURM_ARRAY_TASK_ID"},
        AcceptCase{
            "Kubernetes", "auto/6", {{"JOB_COMPLETION_INDEX", "5"}}, 5, 6, "JOB_COMPLETION_INDEX"},
        AcceptCase{"AwsBatch",
                   "auto/3",
                   {{"AWS_BATCH_JOB_ARRAY_INDEX", "0"}},
                   0,
                   3,
                   "AWS_BATCH_JOB_ARRAY_INDEX"},
        AcceptCase{"SlurmAndKubernetesAgreeing", "auto",
                   With(kSlurmTask2Of4, "JOB_COMPLETION_INDEX", "2"), 2, 4, "SLURM_ARRAY_TASK_ID"}),
    [](const auto& info) { return info.param.name; });

struct RejectCase {
  std::string name;
  std::string text;
  Environment environment;
  std::string message;  // a part of the error's text
};

class TaskShareRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(TaskShareRejects, WithAUsageErrorSayingWhy) {
  try {
    ParseTaskShare("--task", GetParam().text, GetParam().environment);
    // Reached only when the parse returns. An exception of another type is not caught below, and
    // GoogleTest reports it as a failure.
    FAIL() << "accepted '" << GetParam().text << "'";
  } catch (const UsageError& error) {
    // Only a part is matched, so the rest of the wording can change without breaking the case.
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
        << error.what();
  }
}

const std::string kNoVariable = "none of SLURM_ARRAY_TASK_ID, JOB_COMPLETION_INDEX and";
const std::string kDisagree = "the variables disagree";

// The last valid index is COUNT - 1, so 4/4 fails. In 1/4/2 the split is at the first slash, which
// leaves 4/2 as the count to be refused. auto/3 against an array 0-3 fails because ID 3 would need
// a fourth share, although this task's own ID 2 would fit. IDs 1-7 with a count of 3 fail since a
// step of 1 would make seven tasks; ID 3 in 0-12 by 4 falls between 0 and 4.
INSTANTIATE_TEST_SUITE_P(
    Errors, TaskShareRejects,
    testing::Values(
        RejectCase{"IndexAtTheCount", "4/4", {}, "task 4 is outside the 4 tasks"},
        RejectCase{"KubernetesIndexAtTheCount",
                   "auto/4",
                   {{"JOB_COMPLETION_INDEX", "4"}},
                   "task 4 (from JOB_COMPLETION_INDEX) is outside the 4 tasks"},
        RejectCase{"ZeroTasks", "0/0", {}, "--task '0'"},
        RejectCase{"NegativeIndex", "-1/4", {}, "--task '-1'"},
        RejectCase{"NoCount", "2", {}, "expected INDEX/COUNT"},
        RejectCase{"TwoSlashes", "1/4/2", {}, "--task '4/2'"},
        RejectCase{"AutoGlued", "auto4", {}, "expected INDEX/COUNT"},
        RejectCase{"NoVariable", "auto", {}, kNoVariable},
        RejectCase{"SlurmJobThatIsNotAnArray", "auto/4", {{"SLURM_JOB_ID", "17"}}, kNoVariable},
        RejectCase{"KubernetesWithoutACount",
                   "auto",
                   {{"JOB_COMPLETION_INDEX", "1"}},
                   "give the number of tasks as --task auto/COUNT"},
        RejectCase{"SlurmIdsPastTheCount", "auto/3", kSlurmTask2Of4,
                   "--task auto/3: the variables disagree: the Slurm array's task IDs reach 3"},
        RejectCase{"SlurmIdAtTheCount",
                   "auto/4",
                   {{"SLURM_ARRAY_TASK_ID", "4"},
                    {"SLURM_ARRAY_TASK_MIN", "4"},
                    {"SLURM_ARRAY_TASK_MAX", "4"}},
                   "SLURM_ARRAY_TASK_ID 4 is outside the 4 tasks, numbered from 0 to 3: with "
                   "auto/COUNT the array's task IDs are the shares; submit the array as "
                   "--array=0-3"},
        RejectCase{"SlurmSteppedArrayWithACount",
                   "auto/4",
                   {{"SLURM_ARRAY_TASK_ID", "10"},
                    {"SLURM_ARRAY_TASK_MIN", "10"},
                    {"SLURM_ARRAY_TASK_MAX", "40"},
                    {"SLURM_ARRAY_TASK_STEP", "10"}},
                   "SLURM_ARRAY_TASK_ID 10 is outside the 4 tasks"},
        // Without a count, one task submitted again alone would take every frame as share 0
        // of 1.
        RejectCase{"SlurmArrayOfOneTaskWithoutACount",
                   "auto",
                   {{"SLURM_ARRAY_TASK_ID", "2"},
                    {"SLURM_ARRAY_TASK_MIN", "2"},
                    {"SLURM_ARRAY_TASK_MAX", "2"},
                    {"SLURM_ARRAY_TASK_COUNT", "1"}},
                   "the Slurm array holds one task (SLURM_ARRAY_TASK_ID 2)"},
        RejectCase{"SlurmAndKubernetesDisagree", "auto",
                   With(kSlurmTask2Of4, "JOB_COMPLETION_INDEX", "1"), kDisagree},
        RejectCase{"KubernetesAndAwsDisagree",
                   "auto/4",
                   {{"JOB_COMPLETION_INDEX", "1"}, {"AWS_BATCH_JOB_ARRAY_INDEX", "3"}},
                   kDisagree},
        RejectCase{"SlurmTaskIdsNotEvenlySpaced",
                   "auto",
                   {{"SLURM_ARRAY_TASK_ID", "2"},
                    {"SLURM_ARRAY_TASK_MIN", "1"},
                    {"SLURM_ARRAY_TASK_MAX", "7"},
                    {"SLURM_ARRAY_TASK_COUNT", "3"}},
                   "evenly spaced"},
        RejectCase{"SlurmIdOffTheStep",
                   "auto",
                   {{"SLURM_ARRAY_TASK_ID", "3"},
                    {"SLURM_ARRAY_TASK_MIN", "0"},
                    {"SLURM_ARRAY_TASK_MAX", "12"},
                    {"SLURM_ARRAY_TASK_STEP", "4"}},
                   "not one of the array's tasks 0-12:4"},
        RejectCase{"SlurmWithoutMinAndMax",
                   "auto",
                   {{"SLURM_ARRAY_TASK_ID", "3"}},
                   "without SLURM_ARRAY_TASK_MIN"},
        RejectCase{"SlurmStepZero", "auto", With(kSlurmTask2Of4, "SLURM_ARRAY_TASK_STEP", "0"),
                   "SLURM_ARRAY_TASK_STEP '0'"},
        RejectCase{"MalformedVariable",
                   "auto/4",
                   {{"AWS_BATCH_JOB_ARRAY_INDEX", "two"}},
                   "AWS_BATCH_JOB_ARRAY_INDEX 'two'"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pelliwog
