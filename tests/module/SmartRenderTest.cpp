// The render pass: the distortion and blank maps at every depth compared pixel for pixel with
// the kernels called directly, the pass-through, and every way a host call can fail.
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "ModuleTest.h"
#include "TestWorlds.h"
#include "headless/Services.h"

namespace {

using headless::Depth;
using headless::Fault;
using headless::FrameSetup;
using headless::FrameTrace;
using headless::World;
namespace service = headless::service;

// Gives the depth part of the PassThroughTest names. Test names allow only letters, digits and
// underscores, so the integer depths are spelled "Bits" plus the enumerator's number.
std::string DepthName(Depth depth) {
  return depth == Depth::k32 ? "Float" : "Bits" + std::to_string(static_cast<int>(depth));
}

struct RenderCase {
  const char* name;
  Depth depth;
  // The order is mode, filter, offset, premultiply. In {kModeDistort, 4, 2, 1} the 4 selects the
  // filter the case names call Lanczos6 and the 2 means no offset.
  EffectSettings settings;
};

class RenderMatchesKernelsTest : public FrameTestWithParam<RenderCase> {};

// Renders a frame through the host, then builds by hand the RenderInfo that the pre-render pass
// should have produced and feeds it to the reference renderer. A wrong snapshot field, a wrong
// kernel choice or a skipped row all surface as a pixel difference.
TEST_P(RenderMatchesKernelsTest, EveryOutputPixelIsTheKernels) {
  const RenderCase& c = GetParam();
  // The map and input differ in both dimensions, so an output sized or iterated by the input
  // instead of the map cannot pass.
  auto map = MakeLensMap(29, 17, c.depth);
  auto input = MakeSelfIdentifyingInput(41, 23, c.depth);
  std::atomic<A_long> rows_done{0};
  // Starts at -1, which no height can equal, so a callback that is never called fails the check at
  // the end.
  std::atomic<A_long> progress_end{-1};
  // The callback captures locals by reference, so the frame has to finish inside this test. Both
  // values are atomic, which keeps the updates well defined if rows are reported from several
  // threads.
  host().SetProgressCallback([&](A_long done, A_long total) {
    A_long seen = rows_done.load();
    // Keeps the maximum of all reports. A failed exchange reloads seen, so the loop ends once done
    // is stored or a value at least as large is already there. If 9 and 7 arrive at once over a
    // stored 5, the result is 9 in either order.
    while (done > seen && !rows_done.compare_exchange_weak(seen, done)) {
    }
    progress_end = total;
  });

  const headless::FrameResult result = host().RenderFrame(c.settings.params(), *map, input.get());

  ASSERT_EQ(result.err(), PF_Err_NONE);
  // Value-initialised, so whatever is not assigned below stays null or zero.
  RenderInfo expected_info{};
  expected_info.map_world = map->get();
  // A blank map depends on the map and mode alone. The input, filter, offset and premultiply stay
  // zero in the reference even though the blank cases set them and an input is supplied, so a
  // render that used them would differ.
  if (c.settings.mode == kModeDistort) {
    expected_info.input_world = input->get();
    expected_info.filter = c.settings.filter;
    expected_info.offset = c.settings.offset;
    // The cast keeps the low byte, matching the snapshot: 0x100 becomes 0 and 1 stays 1.
    expected_info.premultiply = static_cast<A_u_char>(c.settings.premultiply);
  }
  expected_info.mode = c.settings.mode;
  const auto expected = RenderReference(expected_info, c.depth);
  // Stops here if there is no output, since the next line dereferences it.
  ASSERT_TRUE(result.output);
  EXPECT_TRUE(result.output->SamePixels(*expected));
  EXPECT_EQ(progress_end.load(), map->height()) << "progress runs to the output's height";
  // The highest row count reported must reach 17, the map's height, not just the announced total.
  EXPECT_EQ(rows_done.load(), map->height());
}

// Covers both modes at all three depths. At float depth the distortion cases go through filters 1
// to 4, and both offset settings and both checkbox states occur.
INSTANTIATE_TEST_SUITE_P(
    Frames, RenderMatchesKernelsTest,
    ::testing::Values(
        RenderCase{"Bits8", Depth::k8, {kModeDistort, 2, 1, 0}},
        RenderCase{"Bits8NoOffsetPremultiplied", Depth::k8, {kModeDistort, 4, 2, 1}},
        RenderCase{"Bits16", Depth::k16, {kModeDistort, 2, 1, 0}},
        RenderCase{"Bits16NoOffsetPremultiplied", Depth::k16, {kModeDistort, 1, 2, 1}},
        RenderCase{"FloatNearest", Depth::k32, {kModeDistort, 1, 1, 0}},
        RenderCase{"FloatBilinear", Depth::k32, {kModeDistort, 2, 1, 0}},
        RenderCase{"FloatBicubicNoOffsetPremultiplied", Depth::k32, {kModeDistort, 3, 2, 1}},
        RenderCase{"FloatLanczos6Premultiplied", Depth::k32, {kModeDistort, 4, 1, 1}},
        RenderCase{"FloatLanczos6NoOffset", Depth::k32, {kModeDistort, 4, 2, 0}},
        // Only the checkbox value's low byte counts: 0x100 is unchecked.
        RenderCase{"FloatCheckboxHighByteOnly", Depth::k32, {kModeDistort, 2, 1, 0x100}},
        RenderCase{"Bits8Blank", Depth::k8, {kModeCreateBlank, 4, 2, 1}},
        RenderCase{"Bits16Blank", Depth::k16, {kModeCreateBlank, 4, 2, 1}},
        RenderCase{"FloatBlank", Depth::k32, {kModeCreateBlank, 4, 2, 1}}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return info.param.name; });

struct PassThroughCase {
  Depth depth;
  // When false, the setup has no input layer at all. Both situations must lead to the same
  // pass-through.
  bool layer_chosen;  // chosen, but checked out without pixels
};

class PassThroughTest : public FrameTestWithParam<PassThroughCase> {};

// With nothing to distort, the render must succeed and copy the map into the output unchanged. The
// settings stay at the defaults of FrameSetup.
TEST_P(PassThroughTest, WithoutInputPixelsTheOutputIsTheMap) {
  const PassThroughCase& c = GetParam();
  auto map = MakeLensMap(13, 9, c.depth);
  auto input = MakeSelfIdentifyingInput(13, 9, c.depth);
  FrameSetup setup;
  setup.map = map.get();
  setup.input = c.layer_chosen ? input.get() : nullptr;
  // Set in both variants; it makes a difference only when a layer is chosen.
  setup.input_has_pixels = false;
  const FrameTrace trace = host().RunFrame(setup);

  EXPECT_EQ(trace.render_err, PF_Err_NONE);
  ASSERT_TRUE(trace.output);
  EXPECT_TRUE(trace.output->SamePixels(*map));
  // Exactly one check-in, for the map: the input yielded no pixels, so there is nothing of it to
  // return.
  EXPECT_EQ(trace.pixels_checked_in, std::vector<A_long>{kParamMap});
}

INSTANTIATE_TEST_SUITE_P(Inputs, PassThroughTest,
                         ::testing::Values(PassThroughCase{Depth::k8, false},
                                           PassThroughCase{Depth::k16, true},
                                           PassThroughCase{Depth::k32, false},
                                           PassThroughCase{Depth::k32, true}),
                         [](const ::testing::TestParamInfo<PassThroughCase>& info) {
                           return DepthName(info.param.depth) +
                                  (info.param.layer_chosen ? "LayerWithoutPixels" : "NoLayer");
                         });

struct RenderFaultCase {
  const char* name;
  A_long mode;
  Depth depth;
  bool input_chosen;
  bool map_has_pixels;
  PF_PixelFormat format;  // 0: the map's own
  Fault fault;
  PF_Err expected_err;
  // In call order, map before input. A check-in that fails is left out here but still counted in
  // checkin_calls.
  std::vector<A_long> checked_in;  // the check-ins that succeeded
  // Counts attempts. In MapCheckinFails this is 2 while checked_in lists only the input: a failed
  // first check-in must not prevent the second, or the input's pixels would stay checked out.
  int checkin_calls;
  // Calls to the copy service, including one that fails; only the pass-through cases expect any.
  int copies;
};

class RenderFaultTest : public FrameTestWithParam<RenderFaultCase> {};

// Runs both passes with one fault and checks which code wins when several things go wrong, that
// the pixels obtained are given back, and that suites and handles balance on every path.
TEST_P(RenderFaultTest, ReturnsTheDecidingCodeAndChecksInWhatItShould) {
  const RenderFaultCase& c = GetParam();
  auto map = MakeLensMap(12, 7, c.depth);
  auto input = MakeSelfIdentifyingInput(12, 7, c.depth);
  FrameSetup setup;
  // Only the mode is set; the other parameters keep the defaults of FrameSetup.
  setup.params[kParamMode] = c.mode;
  setup.map = map.get();
  setup.input = c.input_chosen ? input.get() : nullptr;
  setup.map_has_pixels = c.map_has_pixels;
  setup.pixel_format_override = c.format;
  // Clears the counters so that the check-in and copy counts below cover this frame alone.
  host().ResetCounts();
  // Only a case that names a service injects a fault; the others fail through the setup, by a map
  // without pixels or an unknown pixel format.
  if (!c.fault.service.empty()) {
    host().InjectFault(c.fault);
  }
  const FrameTrace trace = host().RunFrame(setup);

  // The faults are aimed at the render pass, so pre-render has to succeed first. A fault that
  // struck too early would show here rather than as a puzzling render result.
  EXPECT_EQ(trace.pre_render_err, PF_Err_NONE);
  EXPECT_EQ(trace.render_err, c.expected_err);
  EXPECT_EQ(trace.pixels_checked_in, c.checked_in);
  EXPECT_EQ(host().CallCount(service::kCheckinLayerPixels), c.checkin_calls);
  EXPECT_EQ(host().CallCount(service::kUtilsCopy), c.copies);
  // Must balance after errors too: a suite acquired before the failing call still has to be
  // released.
  EXPECT_EQ(host().SuitesAcquired(), host().SuitesReleased());
  EXPECT_EQ(host().LiveHandles(), 0);
}

// Differs from kBadParam, which the render returns of its own accord. The cases with two errors
// need this difference to show which one was reported.
const PF_Err kFault = PF_Err_INVALID_CALLBACK;
const PF_Err kBadParam = PF_Err_BAD_CALLBACK_PARAM;
const PF_PixelFormat kUnknownFormat = 0x6E6F6E65;  // "enon"
const Fault kNoFault{"", 1, 0, false};
const std::vector<A_long> kNone{};
const std::vector<A_long> kMap{kParamMap};
const std::vector<A_long> kInput{kParamInputLayer};
// The order matters, because the trace is compared element by element: the map is checked in
// before the input.
const std::vector<A_long> kMapAndInput{kParamMap, kParamInputLayer};

// A missing map outranks a failed output checkout and needs no check-in. An unknown format
// outranks a failed check-in. When the input's checkout fails, only the map is returned and
// nothing is copied. Blank mode returns only the map, even with an input chosen. In
// PassThroughCheckinFails the copy has already happened, so copies is 1. SnapshotWillNotLock
// targets the second lock, because the first belongs to pre-render; the render then does nothing
// and reports no error.
INSTANTIATE_TEST_SUITE_P(
    Faults, RenderFaultTest,
    ::testing::Values(RenderFaultCase{"NoMapPixels", kModeDistort, Depth::k8, true, false, 0,
                                      kNoFault, kBadParam, kNone, 0, 0},
                      RenderFaultCase{"NoMapPixelsOutranksACheckoutError",
                                      kModeDistort,
                                      Depth::k8,
                                      true,
                                      false,
                                      0,
                                      {service::kCheckoutOutput, 1, kFault},
                                      kBadParam,
                                      kNone,
                                      0,
                                      0},
                      RenderFaultCase{"BlankNoMapPixels", kModeCreateBlank, Depth::k32, false,
                                      false, 0, kNoFault, kBadParam, kNone, 0, 0},
                      RenderFaultCase{"UnknownFormat", kModeDistort, Depth::k8, true, true,
                                      kUnknownFormat, kNoFault, kBadParam, kMapAndInput, 2, 0},
                      RenderFaultCase{"BlankUnknownFormat", kModeCreateBlank, Depth::k16, true,
                                      true, kUnknownFormat, kNoFault, kBadParam, kMap, 1, 0},
                      RenderFaultCase{"UnknownFormatOutranksACheckinError",
                                      kModeDistort,
                                      Depth::k8,
                                      true,
                                      true,
                                      kUnknownFormat,
                                      {service::kCheckinLayerPixels, 1, kFault},
                                      kBadParam,
                                      kInput,
                                      2,
                                      0},
                      RenderFaultCase{"Iterate8Interrupted",
                                      kModeDistort,
                                      Depth::k8,
                                      true,
                                      true,
                                      0,
                                      {service::kIterate8, 1, PF_Interrupt_CANCEL},
                                      PF_Interrupt_CANCEL,
                                      kMapAndInput,
                                      2,
                                      0},
                      RenderFaultCase{"IterateFloatFails",
                                      kModeDistort,
                                      Depth::k32,
                                      true,
                                      true,
                                      0,
                                      {service::kIterateFloat, 1, kFault},
                                      kFault,
                                      kMapAndInput,
                                      2,
                                      0},
                      RenderFaultCase{"BlankIterate16Fails",
                                      kModeCreateBlank,
                                      Depth::k16,
                                      true,
                                      true,
                                      0,
                                      {service::kIterate16, 1, kFault},
                                      kFault,
                                      kMap,
                                      1,
                                      0},
                      RenderFaultCase{"GetPixelFormatFails",
                                      kModeDistort,
                                      Depth::k16,
                                      true,
                                      true,
                                      0,
                                      {service::kGetPixelFormat, 1, kFault},
                                      kFault,
                                      kMapAndInput,
                                      2,
                                      0},
                      RenderFaultCase{"MapCheckinFails",
                                      kModeDistort,
                                      Depth::k8,
                                      true,
                                      true,
                                      0,
                                      {service::kCheckinLayerPixels, 1, kFault},
                                      kFault,
                                      kInput,
                                      2,
                                      0},
                      RenderFaultCase{"InputCheckinFails",
                                      kModeDistort,
                                      Depth::k8,
                                      true,
                                      true,
                                      0,
                                      {service::kCheckinLayerPixels, 2, kFault},
                                      kFault,
                                      kMap,
                                      2,
                                      0},
                      RenderFaultCase{"BlankCheckinFails",
                                      kModeCreateBlank,
                                      Depth::k8,
                                      true,
                                      true,
                                      0,
                                      {service::kCheckinLayerPixels, 1, kFault},
                                      kFault,
                                      kNone,
                                      1,
                                      0},
                      RenderFaultCase{"OutputCheckoutFails",
                                      kModeDistort,
                                      Depth::k8,
                                      true,
                                      true,
                                      0,
                                      {service::kCheckoutOutput, 1, kFault},
                                      kFault,
                                      kMapAndInput,
                                      2,
                                      0},
                      RenderFaultCase{"OutputCheckoutGivesNoWorld",
                                      kModeDistort,
                                      Depth::k8,
                                      true,
                                      true,
                                      0,
                                      {service::kCheckoutOutput, 1, 0, true},
                                      kBadParam,
                                      kMapAndInput,
                                      2,
                                      0},
                      RenderFaultCase{"BlankOutputCheckoutFails",
                                      kModeCreateBlank,
                                      Depth::k8,
                                      true,
                                      true,
                                      0,
                                      {service::kCheckoutOutput, 1, kFault},
                                      kFault,
                                      kMap,
                                      1,
                                      0},
                      RenderFaultCase{"SnapshotWillNotLock",
                                      kModeDistort,
                                      Depth::k8,
                                      true,
                                      true,
                                      0,
                                      {service::kLockHandle, 2, 0, true},
                                      PF_Err_NONE,
                                      kNone,
                                      0,
                                      0},
                      // The pass-through copies only into a checked-out output world.
                      RenderFaultCase{"InputCheckoutFails",
                                      kModeDistort,
                                      Depth::k8,
                                      true,
                                      true,
                                      0,
                                      {service::kCheckoutLayerPixels, 2, kFault},
                                      kFault,
                                      kMap,
                                      1,
                                      0},
                      RenderFaultCase{"PassThroughOutputCheckoutFails",
                                      kModeDistort,
                                      Depth::k8,
                                      false,
                                      true,
                                      0,
                                      {service::kCheckoutOutput, 1, kFault},
                                      kFault,
                                      kMap,
                                      1,
                                      0},
                      RenderFaultCase{"PassThroughCopyFails",
                                      kModeDistort,
                                      Depth::k8,
                                      false,
                                      true,
                                      0,
                                      {service::kUtilsCopy, 1, kFault},
                                      kFault,
                                      kMap,
                                      1,
                                      1},
                      RenderFaultCase{"PassThroughCheckinFails",
                                      kModeDistort,
                                      Depth::k8,
                                      false,
                                      true,
                                      0,
                                      {service::kCheckinLayerPixels, 1, kFault},
                                      kFault,
                                      kNone,
                                      1,
                                      1}),
    [](const ::testing::TestParamInfo<RenderFaultCase>& info) { return info.param.name; });

}  // namespace
