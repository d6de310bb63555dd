// What one frame leaves behind in the host: nothing, however many frames are rendered.
#include "ModuleTest.h"
#include "TestWorlds.h"

namespace {

using headless::Depth;

TEST_F(FrameTest, AThousandFramesLeaveNoLiveHandle) {
  auto map = MakeLensMap(8, 6, Depth::k8);
  auto input = MakeSelfIdentifyingInput(8, 6, Depth::k8);
  // Only the difference from this count matters, so handles allocated during loading and setup do
  // not disturb the result.
  const long allocations_before = host().HandleAllocations();
  const int kFrames = 1000;
  for (int frame = 0; frame < kFrames; ++frame) {
    // Even frames create a blank map and odd ones distort, 500 of each, so both modes are covered.
    const headless::FrameParams params =
        EffectSettings{frame % 2 ? kModeDistort : kModeCreateBlank}.params();
    ASSERT_EQ(host().RenderFrame(params, *map, input.get()).err(), PF_Err_NONE)
        << "frame " << frame;
    // Checking inside the loop names the first frame that leaves a handle behind.
    ASSERT_EQ(host().LiveHandles(), 0) << "frame " << frame;
  }
  EXPECT_EQ(host().HandleAllocations() - allocations_before, kFrames) << "one handle a frame";
  EXPECT_EQ(host().SuitesAcquired(), host().SuitesReleased());
}

}  // namespace
