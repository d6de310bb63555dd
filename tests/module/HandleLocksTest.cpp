// The pre-render data's handle between the passes: unlocked when the pre-render pass ends in
// either mode and left locked in any other, then locked once more by the render pass and left so,
// for the host to dispose of.
#include "ModuleTest.h"
#include "TestWorlds.h"

namespace {

using headless::Depth;

struct LockCase {
  const char* name;
  A_long mode;
  int after_pre_render;
  int after_render;
};

class HandleLocksTest : public FrameTestWithParam<LockCase> {};

TEST_P(HandleLocksTest, LocksHeldAfterEachPass) {
  const LockCase& c = GetParam();
  auto map = MakeLensMap(6, 4, Depth::k16);
  auto input = MakeSelfIdentifyingInput(6, 4, Depth::k16);
  headless::FrameSetup setup;
  setup.params[kParamMode] = c.mode;
  setup.map = map.get();
  setup.input = input.get();
  const headless::FrameTrace trace = host().RunFrame(setup);

  EXPECT_EQ(trace.err(), PF_Err_NONE);
  EXPECT_EQ(trace.handle_locks_after_pre_render, c.after_pre_render);
  EXPECT_EQ(trace.handle_locks_after_render, c.after_render);
  EXPECT_EQ(host().LiveHandles(), 0) << "the handle outlived the frame";
}

INSTANTIATE_TEST_SUITE_P(Modes, HandleLocksTest,
                         ::testing::Values(LockCase{"Distort", kModeDistort, 0, 1},
                                           LockCase{"CreateBlank", kModeCreateBlank, 0, 1},
                                           LockCase{"NeitherMode", 3, 1, 2}),
                         [](const ::testing::TestParamInfo<LockCase>& info) {
                           return info.param.name;
                         });

}  // namespace
