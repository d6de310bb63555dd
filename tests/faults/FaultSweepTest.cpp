// Every host call each command makes, failed one at a time: the command survives, returns what
// the rules prescribe, releases every suite it acquired, frees every handle and checks pixels
// back in only where the rules say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "FaultPoints.h"
#include "FaultRules.h"
#include "SweptCommands.h"
#include "headless/Services.h"

namespace {

using headless::Depth;

const char kSuiteMessage[] = "Not able to acquire AEFX Suite.";

class FaultSweepTest : public ::testing::TestWithParam<SweptCommand> {};

void CheckRun(const FaultPoint& point, const CommandRun& run, const Expected& expected) {
  SCOPED_TRACE(point.Describe());
  EXPECT_EQ(run.err, expected.err);
  EXPECT_EQ((run.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE) != 0, expected.suite_message);
  if (expected.suite_message) {
    EXPECT_EQ(run.return_msg, kSuiteMessage);
  }
  // Each acquisition released by one call; the host counts a release only when it succeeds.
  EXPECT_EQ(run.release_calls, run.suites_acquired);
  if (point.fault.service != headless::service::kReleaseSuite) {
    EXPECT_EQ(run.suites_released, run.suites_acquired);
  }
  EXPECT_EQ(run.live_handles, expected.live_handles);
  EXPECT_EQ(run.forbidden_calls, std::vector<std::string>{});
  EXPECT_EQ(run.pixels_checked_in, expected.pixels_checked_in);
  for (const A_long id : run.pixels_checked_in) {
    EXPECT_NE(std::find(run.pixels_checked_out.begin(), run.pixels_checked_out.end(), id),
              run.pixels_checked_out.end())
        << "checked in " << id << " without checking it out";
  }
}

TEST_P(FaultSweepTest, EveryFailedHostCallEndsAsTheRulesSay) {
  const SweptCommand& command = GetParam();
  auto clean_host = PrepareHost(command);
  ASSERT_TRUE(clean_host);
  const CommandRun clean = RunCommand(*clean_host, command);
  ASSERT_EQ(clean.err, PF_Err_NONE);
  ASSERT_FALSE(clean.calls.empty());
  FramePhases phases{0, clean.calls.size()};
  if (command.kind == CommandKind::kFrame) {
    phases = SplitFrameLog(clean.calls, RunCommand(*clean_host, command, true).calls);
  }

  const std::vector<FaultPoint> points = FaultPointsOf(clean.calls);
  for (const FaultPoint& point : points) {
    // A fresh module each time, so that nothing a failed run left behind counts against the next.
    auto host = PrepareHost(command);
    ASSERT_TRUE(host);
    host->InjectFault(point.fault);
    const CommandRun run = RunCommand(*host, command);
    CheckRun(point, run, Expect(point, clean, phases));
  }
  RecordProperty("fault_points", static_cast<int>(points.size()));
  std::printf("%s: %zu host calls, %zu fault points\n", command.name, clean.calls.size(),
              points.size());
}

SweptCommand Frame(const char* name, A_long mode, Depth depth, bool with_input = true) {
  return SweptCommand{name, CommandKind::kFrame, mode, depth, with_input};
}

const A_long kDistort = 1, kCreateBlank = 2;

INSTANTIATE_TEST_SUITE_P(
    Commands, FaultSweepTest,
    ::testing::Values(
        SweptCommand{"ParamsSetup", CommandKind::kParamsSetup},
        SweptCommand{"UpdateParamsUIDistort", CommandKind::kUpdateParamsUI, kDistort},
        SweptCommand{"UpdateParamsUIBlank", CommandKind::kUpdateParamsUI, kCreateBlank},
        SweptCommand{"HelpText", CommandKind::kHelp},
        SweptCommand{"PlainRender", CommandKind::kPlainRender},
        Frame("Distort8", kDistort, Depth::k8), Frame("Distort16", kDistort, Depth::k16),
        Frame("Distort32", kDistort, Depth::k32),
        Frame("DistortWithoutInput8", kDistort, Depth::k8, false),
        Frame("Blank8", kCreateBlank, Depth::k8), Frame("Blank16", kCreateBlank, Depth::k16),
        Frame("Blank32", kCreateBlank, Depth::k32)),
    [](const ::testing::TestParamInfo<SweptCommand>& info) { return info.param.name; });

}  // namespace
