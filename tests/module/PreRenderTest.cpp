// The pre-render pass: the parameter snapshot, the layer requests and the output's extent.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ModuleTest.h"
#include "RenderInfo.h"
#include "headless/Services.h"

// In the rectangle's own (global) namespace, where the test macros find them.
bool operator==(const PF_LRect& a, const PF_LRect& b) {
  // Compares the four edges exactly, with no special case for empty rectangles: (5, 5, 5, 9) and
  // (0, 0, 0, 0) both enclose nothing, yet they are unequal. The fault cases below rely on that to
  // tell an untouched rectangle from one that took a zero-filled result.
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// GoogleTest uses this operator to print a rectangle when an expectation fails; without it the
// message would show raw bytes instead of the edges.
std::ostream& operator<<(std::ostream& os, const PF_LRect& r) {
  return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

using headless::Depth;
using headless::Fault;
using headless::FrameSetup;
using headless::FrameTrace;
using headless::World;
namespace service = headless::service;

// Compares raw bytes, so padding and the unused and reserved members count as well. An expected
// request must therefore start from HostRequest(), which clears the whole structure before filling
// it.
bool SameRequest(const PF_RenderRequest& a, const PF_RenderRequest& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A host request with every member set, so that a member the effect drops or alters shows.
PF_RenderRequest HostRequest() {
  PF_RenderRequest request;
  // Clears the padding and the elements of unused and reserved that are not set below; otherwise
  // indeterminate bytes would reach the memcmp in SameRequest.
  std::memset(&request, 0, sizeof request);
  // Four different edges that match neither the map's nor the input's size in these tests, so a
  // rectangle replaced by a layer's extent, or one with two edges exchanged, fails the comparison.
  request.rect = PF_LRect{10, 20, 30, 40};
  request.field = 2;
  request.channel_mask = 0xE;
  request.preserve_rgb_of_zero_alpha = 1;
  request.unused[1] = 7;
  request.reserved[0] = 11;
  request.reserved[3] = 13;
  return request;
}

// The snapshot's RenderInfo, and whether the bytes outside the given fields were left as the
// host handed them out: uniform, like the world pointers, which the pass never writes.
struct Snapshot {
  // Works on a copy cut to the size of RenderInfo. A buffer that is too short fails the
  // expectation, but resize then pads it with zeros, so the memcpy still reads within bounds.
  explicit Snapshot(const std::vector<unsigned char>& bytes) : bytes_(bytes) {
    EXPECT_GE(bytes_.size(), sizeof(RenderInfo));
    bytes_.resize(sizeof(RenderInfo));
    std::memcpy(&info, bytes_.data(), sizeof info);
  }
  // Paints the named fields of a copy with the value of byte 0, then requires every byte to equal
  // it. An empty list thus asks whether the snapshot was written at all. Byte 0 is the reference,
  // so it must belong to something the pass leaves alone. The result says nothing about the named
  // fields themselves; the tests check their values separately.
  bool OnlyWritten(std::vector<std::pair<size_t, size_t>> fields) const {
    std::vector<unsigned char> rest = bytes_;
    for (const auto& field : fields) {
      std::memset(rest.data() + field.first, bytes_[0], field.second);
    }
    for (unsigned char byte : rest) {
      if (byte != bytes_[0]) return false;
    }
    return true;
  }
  RenderInfo info;

 private:
  std::vector<unsigned char> bytes_;
};

// Each pair is a byte offset and a byte size within RenderInfo, the form OnlyWritten takes.
const std::pair<size_t, size_t> kMode{offsetof(RenderInfo, mode), sizeof(A_long)};
const std::pair<size_t, size_t> kFilter{offsetof(RenderInfo, filter), sizeof(A_long)};
const std::pair<size_t, size_t> kOffset{offsetof(RenderInfo, offset), sizeof(A_long)};
// One byte, although the parameter value is wider. Storing the whole of 0x301 here would spill
// unequal bytes, 03 and 00, past the field, and OnlyWritten would then fail.
const std::pair<size_t, size_t> kPremultiply{offsetof(RenderInfo, premultiply), 1};

class PreRenderTest : public FrameTest {
 protected:
  PreRenderTest() : map_(16, 8, Depth::k8), input_(24, 12, Depth::k8) {}
  // Builds a pre-render-only frame that a test can still adjust before RunFrame. The setup points
  // at the fixture's own worlds, so it must not outlive the fixture.
  FrameSetup FrameInMode(A_long mode) {
    FrameSetup setup;
    // The checkbox value 0x301 has 0x01 as its low byte and a nonzero byte above it, so keeping
    // only the low byte gives 1, while the full value would be 769.
    setup.params = EffectSettings{mode, kBicubic, kNoOffset, 0x301}.params();
    setup.map = &map_;
    setup.input = &input_;
    setup.output_request = HostRequest();
    setup.run_render = false;
    return setup;
  }
  World map_;
  World input_;
};

// Follows one fault-free distortion frame through the whole pass: the layer requests in order, the
// snapshot's contents, then the time arguments and check-ins of the host calls.
TEST_F(PreRenderTest, DistortSnapshotsTheParametersAndRequestsMapThenWholeInput) {
  // Replaces the fixture's 24 by 12 input. The setup stores only the address, so this world has to
  // stay alive until RunFrame returns.
  World input(1920, 1080, Depth::k8);
  FrameSetup setup = FrameInMode(kModeDistort);
  setup.input = &input;
  const FrameTrace trace = host().RunFrame(setup);

  EXPECT_EQ(trace.pre_render_err, PF_Err_NONE);
  // ASSERT rather than EXPECT, because the lines below index both elements and would read past the
  // end of a shorter vector.
  ASSERT_EQ(trace.layer_checkouts.size(), 2u);
  EXPECT_EQ(trace.layer_checkouts[0].index, kParamMap);
  EXPECT_EQ(trace.layer_checkouts[0].checkout_id, kParamMap);
  EXPECT_TRUE(SameRequest(trace.layer_checkouts[0].request, HostRequest()));
  EXPECT_EQ(trace.layer_checkouts[1].index, kParamInputLayer);
  EXPECT_EQ(trace.layer_checkouts[1].checkout_id, kParamInputLayer);
  // Only the rectangle may differ from the host's request: (10, 20, 30, 40) becomes the input's
  // full 1920 by 1080 extent, while field, channel mask and the rest must pass through unchanged.
  PF_RenderRequest whole_input = HostRequest();
  whole_input.rect = PF_LRect{0, 0, 1920, 1080};
  EXPECT_TRUE(SameRequest(trace.layer_checkouts[1].request, whole_input));

  const Snapshot snapshot(trace.snapshot);
  EXPECT_EQ(snapshot.info.mode, kModeDistort);
  EXPECT_EQ(snapshot.info.filter, kBicubic);
  EXPECT_EQ(snapshot.info.offset, kNoOffset);
  EXPECT_EQ(snapshot.info.premultiply, 1) << "the low byte of the checkbox value";
  EXPECT_TRUE(snapshot.OnlyWritten({kMode, kFilter, kOffset, kPremultiply}));
  EXPECT_TRUE(trace.delete_func_registered);

  // Every checkout is at the time the host asked for, and only the Input Layer is checked in.
  const PF_InData& in = host().last_in_data();
  // The four settings plus the Input Layer itself. The fault cases below count on this order: Mode
  // is the first parameter checkout, Offset the third and the Input Layer the fifth.
  ASSERT_EQ(trace.param_checkouts.size(), 5u);
  for (const headless::ParamCheckout& checkout : trace.param_checkouts) {
    EXPECT_EQ(checkout.what_time, in.current_time);
    EXPECT_EQ(checkout.time_step, in.time_step);
    EXPECT_EQ(checkout.time_scale, in.time_scale);
  }
  for (const headless::LayerCheckout& checkout : trace.layer_checkouts) {
    EXPECT_EQ(checkout.what_time, in.current_time);
    EXPECT_EQ(checkout.time_step, in.time_step);
    EXPECT_EQ(checkout.time_scale, in.time_scale);
  }
  // Comparing whole vectors checks the count as well, so a second check-in of the same parameter
  // fails too.
  EXPECT_EQ(trace.params_checked_in, std::vector<PF_ParamIndex>{kParamInputLayer});
}

struct NoInputCase {
  const char* name;
  // True means a layer is selected but has no pixels; false means no layer is selected at all.
  bool layer_chosen;
};

class PreRenderNoInputTest : public PreRenderTest,
                             public ::testing::WithParamInterface<NoInputCase> {};

// Without input pixels there is no extent to ask for, so the second request must keep the host's
// (10, 20, 30, 40). The pass must still make that request and report no error.
TEST_P(PreRenderNoInputTest, StillRequestsTheInputWithTheHostsRectangle) {
  FrameSetup setup = FrameInMode(kModeDistort);
  if (GetParam().layer_chosen) {
    setup.input_has_pixels = false;
  } else {
    setup.input = nullptr;
  }
  const FrameTrace trace = host().RunFrame(setup);

  EXPECT_EQ(trace.pre_render_err, PF_Err_NONE);
  ASSERT_EQ(trace.layer_checkouts.size(), 2u);
  EXPECT_EQ(trace.layer_checkouts[1].checkout_id, kParamInputLayer);
  EXPECT_TRUE(SameRequest(trace.layer_checkouts[1].request, HostRequest()));
}

INSTANTIATE_TEST_SUITE_P(Inputs, PreRenderNoInputTest,
                         ::testing::Values(NoInputCase{"NoLayerChosen", false},
                                           NoInputCase{"LayerWithoutPixels", true}),
                         [](const ::testing::TestParamInfo<NoInputCase>& info) {
                           return info.param.name;
                         });

TEST_F(PreRenderTest, CreateBlankSnapshotsOnlyTheModeAndRequestsOnlyTheMap) {
  // Must come before RunFrame, so that the parameter checkout count below covers this frame alone.
  host().ResetCounts();
  const FrameTrace trace = host().RunFrame(FrameInMode(kModeCreateBlank));

  EXPECT_EQ(trace.pre_render_err, PF_Err_NONE);
  ASSERT_EQ(trace.layer_checkouts.size(), 1u);
  EXPECT_EQ(trace.layer_checkouts[0].checkout_id, kParamMap);
  EXPECT_TRUE(SameRequest(trace.layer_checkouts[0].request, HostRequest()));
  EXPECT_EQ(host().CallCount(service::kCheckoutParam), 1) << "only Mode is read";
  const Snapshot snapshot(trace.snapshot);
  EXPECT_EQ(snapshot.info.mode, kModeCreateBlank);
  // FrameInMode also supplies a filter, an offset and a checkbox value. In this mode their fields
  // must keep the host's fill, so a reader of the snapshot may rely on mode alone.
  EXPECT_TRUE(snapshot.OnlyWritten({kMode}));
}

// on_entry is the output's rectangle before the pass, map_result is what the map's checkout
// reports, and expected is the output's rectangle afterwards.
struct RectCase {
  const char* name;
  PF_LRect on_entry;
  PF_LRect map_result;
  PF_LRect expected;
};

// Doubling keeps an empty rectangle empty and commutes with a union, since min(2a, 2b) equals 2
// min(a, b). The expected maximum rectangle can therefore be derived from the expected result
// rectangle.
PF_LRect Doubled(const PF_LRect& r) {
  return PF_LRect{2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom};
}

class PreRenderExtentTest : public PreRenderTest,
                            public ::testing::WithParamInterface<std::tuple<A_long, RectCase>> {};

// The maximum rectangle gets the same case scaled by two, so that a mix-up of the two shows.
TEST_P(PreRenderExtentTest, MergesTheMapsExtentIntoTheOutputs) {
  const RectCase& c = std::get<1>(GetParam());
  FrameSetup setup = FrameInMode(std::get<0>(GetParam()));
  setup.result_rect_on_entry = c.on_entry;
  setup.max_result_rect_on_entry = Doubled(c.on_entry);
  setup.override_map_result = true;
  setup.map_result_rect = c.map_result;
  setup.map_max_result_rect = Doubled(c.map_result);
  const FrameTrace trace = host().RunFrame(setup);

  EXPECT_EQ(trace.pre_render_err, PF_Err_NONE);
  EXPECT_EQ(trace.pre_render_output.result_rect, c.expected);
  EXPECT_EQ(trace.pre_render_output.max_result_rect, Doubled(c.expected));
}

// Runs each rectangle case in both modes, since both check out the map. The empty cases fix the
// order of the tests in the merge. An empty output takes the map's rectangle even if that is empty
// too, giving (5, 5, 5, 9). Only then is an empty map ignored: a plain union would turn (10, 10,
// 20, 20) into (0, 0, 20, 20).
INSTANTIATE_TEST_SUITE_P(
    Rects, PreRenderExtentTest,
    ::testing::Combine(
        ::testing::Values(kModeDistort, kModeCreateBlank),
        ::testing::Values(
            RectCase{"EmptyOutputTakesTheMap", {0, 0, 0, 0}, {0, 0, 640, 480}, {0, 0, 640, 480}},
            RectCase{"MapHoldsTheOutput", {10, 10, 20, 20}, {0, 0, 640, 480}, {0, 0, 640, 480}},
            RectCase{"EmptyMapLeavesTheOutput", {10, 10, 20, 20}, {0, 0, 0, 0}, {10, 10, 20, 20}},
            RectCase{"EmptyOutputTakesAnEmptyMap", {0, 0, 0, 0}, {5, 5, 5, 9}, {5, 5, 5, 9}},
            RectCase{
                "OverlapGrowsEachSide", {-5, 10, 20, 600}, {0, 0, 640, 480}, {-5, 0, 640, 600}})),
    [](const ::testing::TestParamInfo<std::tuple<A_long, RectCase>>& info) {
      // The mode prefix keeps the names unique, as each rectangle case appears once per mode.
      return std::string(std::get<0>(info.param) == kModeDistort ? "Distort" : "CreateBlank") +
             std::get<1>(info.param).name;
    });

struct PreRenderFaultCase {
  const char* name;
  A_long mode;
  // In order: the service, which of its calls fails counted from 1, the code it returns, and a
  // flag set in the cases where the call reports no error but yields nothing.
  Fault fault;
  PF_Err expected_err;
  // Counts the failing call too: a fault in the map's checkout gives 1, one in the input's
  // checkout gives 2.
  int layer_checkout_calls;
  bool handed_over;  // the handle is in pre_render_data, with its delete function
  // False also for a fault at Offset, when Mode has already been read: a failed read must leave
  // the snapshot entirely unwritten, not half filled.
  bool snapshot_written;
  PF_LRect result_rect;
};

class PreRenderFaultTest : public PreRenderTest,
                           public ::testing::WithParamInterface<PreRenderFaultCase> {};

// The output's rectangle starts empty but not zero, so a merge of the map's zero-filled result
// shows as (0, 0, 0, 0) and one of the map's reported result as (0, 0, 16, 8).
TEST_P(PreRenderFaultTest, StopsTheChainAtTheFailingCall) {
  const PreRenderFaultCase& c = GetParam();
  FrameSetup setup = FrameInMode(c.mode);
  setup.result_rect_on_entry = PF_LRect{5, 5, 5, 9};
  setup.override_map_result = true;
  setup.map_result_rect = PF_LRect{0, 0, 16, 8};
  host().ResetCounts();
  host().InjectFault(c.fault);
  const FrameTrace trace = host().RunFrame(setup);

  EXPECT_EQ(trace.pre_render_err, c.expected_err);
  EXPECT_EQ(host().CallCount(service::kCheckoutLayer), c.layer_checkout_calls);
  EXPECT_EQ(trace.pre_render_output.pre_render_data != nullptr, c.handed_over);
  EXPECT_EQ(trace.delete_func_registered, c.handed_over);
  // The snapshot is examined only if the handle reached the output. OnlyWritten({}) is true for a
  // snapshot nobody wrote, hence the negation.
  if (c.handed_over) {
    EXPECT_EQ(Snapshot(trace.snapshot).OnlyWritten({}), !c.snapshot_written);
  }
  EXPECT_EQ(trace.pre_render_output.result_rect, c.result_rect);
  EXPECT_EQ(host().SuitesAcquired(), host().SuitesReleased());
  // Holds on every path. In HandleWillNotLock no delete function is registered, so the allocated
  // handle has to be freed without one.
  EXPECT_EQ(host().LiveHandles(), 0) << "the handle outlived the frame";
}

const PF_Err kFault = PF_Err_INVALID_CALLBACK;
// Must equal the result_rect_on_entry set in StopsTheChainAtTheFailingCall, just as kMapExtent
// must equal its map_result_rect.
const PF_LRect kUntouched{5, 5, 5, 9};
const PF_LRect kZeroFilled{0, 0, 0, 0};
const PF_LRect kMapExtent{0, 0, 16, 8};

// The distortion cases follow the order of the pass. A handle that will not lock ends it early
// with no error. A failure at Mode leaves the rectangle alone, but one at Offset still merges a
// zero-filled map result although no layer was checked out. From the Input Layer's parameter
// checkout onwards the map's real extent has been merged, and a later failure does not undo it.
INSTANTIATE_TEST_SUITE_P(Faults, PreRenderFaultTest,
                         ::testing::Values(PreRenderFaultCase{"NoHandle",
                                                              kModeDistort,
                                                              {service::kNewHandle, 1, 0, true},
                                                              PF_Err_OUT_OF_MEMORY,
                                                              0,
                                                              false,
                                                              false,
                                                              kUntouched},
                                           PreRenderFaultCase{"HandleWillNotLock",
                                                              kModeDistort,
                                                              {service::kLockHandle, 1, 0, true},
                                                              PF_Err_NONE,
                                                              0,
                                                              false,
                                                              false,
                                                              kUntouched},
                                           PreRenderFaultCase{"ModeCheckout",
                                                              kModeDistort,
                                                              {service::kCheckoutParam, 1, kFault},
                                                              kFault,
                                                              0,
                                                              true,
                                                              false,
                                                              kUntouched},
                                           PreRenderFaultCase{"OffsetCheckout",
                                                              kModeDistort,
                                                              {service::kCheckoutParam, 3, kFault},
                                                              kFault,
                                                              0,
                                                              true,
                                                              false,
                                                              kZeroFilled},
                                           PreRenderFaultCase{"MapCheckout",
                                                              kModeDistort,
                                                              {service::kCheckoutLayer, 1, kFault},
                                                              kFault,
                                                              1,
                                                              true,
                                                              true,
                                                              kZeroFilled},
                                           PreRenderFaultCase{"InputLayerCheckout",
                                                              kModeDistort,
                                                              {service::kCheckoutParam, 5, kFault},
                                                              kFault,
                                                              1,
                                                              true,
                                                              true,
                                                              kMapExtent},
                                           PreRenderFaultCase{"InputLayerCheckin",
                                                              kModeDistort,
                                                              {service::kCheckinParam, 1, kFault},
                                                              kFault,
                                                              1,
                                                              true,
                                                              true,
                                                              kMapExtent},
                                           PreRenderFaultCase{"InputCheckout",
                                                              kModeDistort,
                                                              {service::kCheckoutLayer, 2, kFault},
                                                              kFault,
                                                              2,
                                                              true,
                                                              true,
                                                              kMapExtent},
                                           PreRenderFaultCase{"BlankMapCheckout",
                                                              kModeCreateBlank,
                                                              {service::kCheckoutLayer, 1, kFault},
                                                              kFault,
                                                              1,
                                                              true,
                                                              true,
                                                              kZeroFilled}),
                         [](const ::testing::TestParamInfo<PreRenderFaultCase>& info) {
                           return info.param.name;
                         });

}  // namespace
