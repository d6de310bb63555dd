// A suite refused at each acquisition of each handler: 13 with the message, and every suite
// acquired before it released.
#include <string>

#include "ModuleTest.h"
#include "TestWorlds.h"
#include "headless/Services.h"

namespace {

using headless::Depth;
using headless::Fault;
using headless::FrameSetup;
using headless::FrameTrace;
namespace service = headless::service;

// Picks which host call drives a case. A frame goes through both pre-render and render, so one
// refusal number can fall in either half.
enum class Command { kPlainRender, kUpdateParamsUI, kFrame };

// One refusal to inject and the command it hits. Only kFrame reads mode, so the other commands
// carry 0 there; depth sets the format of the map, the input and the output world alike.
struct RefusalCase {
  const char* name;
  Command command;
  A_long mode;
  Depth depth;
  int nth_acquisition;  // counted from the command (the frame: pre-render, then render)
  bool null_table;      // success reported with no function table
};

// RunRefused does the sending and hands back both the error and the frame's trace, so the test
// body holds nothing but the expectations shared by all commands.
class SuiteRefusalTest : public FrameTestWithParam<RefusalCase> {
 protected:
  // Sends the case's command with the nth acquisition refused; returns its result.
  PF_Err RunRefused(const RefusalCase& c, FrameTrace* trace) {
    // The frame setup below takes raw pointers to these two worlds, so they have to stay alive
    // until RunFrame has returned.
    auto map = MakeLensMap(6, 4, c.depth);
    auto input = MakeSelfIdentifyingInput(6, 4, c.depth);
    headless::World output(6, 4, c.depth);
    // With a null table the injected code is PF_Err_NONE, so the missing table is the only sign of
    // failure that the handler gets.
    const PF_Err code = c.null_table ? PF_Err_NONE : headless::kSuiteNotFoundError;
    // Counts start again here, so that the test's comparison of acquired and released suites
    // concerns this command alone.
    host().ResetCounts();
    host().InjectFault(Fault{service::kAcquireSuite, c.nth_acquisition, code, c.null_table});
    switch (c.command) {
      case Command::kPlainRender:
        // Returns without touching the trace, which stays as the caller made it; the same holds
        // for UpdateParamsUI.
        return host().RenderPlain(*map, output);
      case Command::kUpdateParamsUI:
        return host().UpdateParamsUI();
      case Command::kFrame:
        break;
    }
    FrameSetup setup;
    setup.params[kParamMode] = c.mode;
    setup.map = map.get();
    setup.input = input.get();
    *trace = host().RunFrame(setup);
    // A pre-render error wins. Refusal 1 of a frame is expected to show up in pre_render_err; from
    // 2 on pre-render passes with 0 and the render's error is the answer.
    return trace->pre_render_err ? trace->pre_render_err : trace->render_err;
  }
};

// The result must be A_Err_MISSING_SUITE whatever the host answered, including the cases in which
// it claimed success without giving a table.
TEST_P(SuiteRefusalTest, Returns13WithTheMessageAndReleasesWhatItHeld) {
  const RefusalCase& c = GetParam();
  FrameTrace trace;
  EXPECT_EQ(RunRefused(c, &trace), A_Err_MISSING_SUITE);

  const PF_OutData& out = host().last_out_data();
  // Masked rather than compared whole, so other out flags may be set next to this one.
  EXPECT_TRUE(out.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
  EXPECT_STREQ(out.return_msg, "Not able to acquire AEFX Suite.");
  // Must balance at every refusal position. With the sixth acquisition of a frame refused, each
  // suite obtained by the earlier ones has to be given back on the way out.
  EXPECT_EQ(host().SuitesAcquired(), host().SuitesReleased());
  EXPECT_EQ(host().LiveHandles(), 0);
  // Says something for frames only; for the other two commands the trace was never filled and is
  // empty anyway.
  EXPECT_TRUE(trace.pixels_checked_in.empty()) << "the handler went on after the refusal";
}

// Positions within one frame, counted from 1 through pre-render and on into render. They must
// follow the order in which the handlers acquire their suites: if that order changes, these
// numbers change with it, or the case names will point at the wrong suite.
const int kPreRenderHandle = 1, kRenderHandle = 2, kWorld = 3, kIterateFloat = 4, kIterate16 = 5,
          kIterate8 = 6;

// Distort at 8 bits is refused at all six frame positions and blank at 16 bits at positions 2 to
// 6. The plain render and the parameter update are refused at their first acquisition, hence the
// literal 1. The case names become test names, so googletest needs them unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Acquisitions, SuiteRefusalTest,
    ::testing::Values(
        RefusalCase{"PlainRenderWorldTransform", Command::kPlainRender, 0, Depth::k8, 1, false},
        RefusalCase{"UpdateParamsUIParamUtils", Command::kUpdateParamsUI, 0, Depth::k8, 1, false},
        RefusalCase{"PreRenderHandle", Command::kFrame, kModeDistort, Depth::k8, kPreRenderHandle,
                    false},
        RefusalCase{"Distort8RenderHandle", Command::kFrame, kModeDistort, Depth::k8, kRenderHandle,
                    false},
        RefusalCase{"Distort8World", Command::kFrame, kModeDistort, Depth::k8, kWorld, false},
        RefusalCase{"Distort8IterateFloat", Command::kFrame, kModeDistort, Depth::k8, kIterateFloat,
                    false},
        RefusalCase{"Distort8Iterate16", Command::kFrame, kModeDistort, Depth::k8, kIterate16,
                    false},
        RefusalCase{"Distort8Iterate8", Command::kFrame, kModeDistort, Depth::k8, kIterate8, false},
        // The 16-bit suite is acquired, and must be there, even when the frame is float.
        RefusalCase{"DistortFloatIterate16", Command::kFrame, kModeDistort, Depth::k32, kIterate16,
                    false},
        RefusalCase{"DistortFloatIterate8", Command::kFrame, kModeDistort, Depth::k32, kIterate8,
                    false},
        RefusalCase{"Blank16RenderHandle", Command::kFrame, kModeCreateBlank, Depth::k16,
                    kRenderHandle, false},
        RefusalCase{"Blank16World", Command::kFrame, kModeCreateBlank, Depth::k16, kWorld, false},
        RefusalCase{"Blank16IterateFloat", Command::kFrame, kModeCreateBlank, Depth::k16,
                    kIterateFloat, false},
        RefusalCase{"Blank16Iterate16", Command::kFrame, kModeCreateBlank, Depth::k16, kIterate16,
                    false},
        RefusalCase{"Blank16Iterate8", Command::kFrame, kModeCreateBlank, Depth::k16, kIterate8,
                    false},
        // A host that reports success without a table must not be called through it.
        RefusalCase{"PlainRenderNullTable", Command::kPlainRender, 0, Depth::k8, 1, true},
        RefusalCase{"Distort8NullWorldTable", Command::kFrame, kModeDistort, Depth::k8, kWorld,
                    true}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// A command sent with no output record: the refusal still ends it with 13, and no message is
// written anywhere.
struct NullOutCase {
  const char* name;
  Command command;
  A_long mode;
  // Counted as in RefusalCase: for a frame, from pre-render on into render.
  int nth_acquisition;
};

// A fixture of its own because the parameter type differs. NullOutCase has no depth, as the worlds
// of this test are float throughout.
class SuiteRefusalWithoutOutDataTest : public FrameTestWithParam<NullOutCase> {};

// The return value is the one channel left for reporting the refusal, so it is checked together
// with the host's own record, which must stay blank.
TEST_P(SuiteRefusalWithoutOutDataTest, Returns13) {
  const NullOutCase& c = GetParam();
  auto map = MakeLensMap(6, 4, Depth::k32);
  auto input = MakeSelfIdentifyingInput(6, 4, Depth::k32);
  host().ResetCounts();
  // The refusal here comes with an error code in each case; no null-table variant is tried.
  host().InjectFault(
      Fault{service::kAcquireSuite, c.nth_acquisition, headless::kSuiteNotFoundError});
  PF_Err err = PF_Err_NONE;
  FrameTrace trace;
  switch (c.command) {
    case Command::kPlainRender:
      err = host().SendWithoutOutData(PF_Cmd_RENDER);
      break;
    case Command::kUpdateParamsUI:
      err = host().SendWithoutOutData(PF_Cmd_UPDATE_PARAMS_UI);
      break;
    case Command::kFrame: {
      FrameSetup setup;
      setup.params[kParamMode] = c.mode;
      setup.map = map.get();
      setup.input = input.get();
      // Makes the frame run without an output record, the counterpart of SendWithoutOutData for
      // the two commands above.
      setup.null_out_data = true;
      trace = host().RunFrame(setup);
      err = trace.err();
      break;
    }
  }
  EXPECT_EQ(err, A_Err_MISSING_SUITE);
  // Compared whole, unlike the masked check in the test above: no flag at all may be set, and the
  // message must still be empty.
  EXPECT_EQ(host().last_out_data().out_flags, 0);
  EXPECT_STREQ(host().last_out_data().return_msg, "");
  EXPECT_EQ(host().SuitesAcquired(), host().SuitesReleased());
  EXPECT_EQ(host().LiveHandles(), 0);
}

// The frame cases take the first position, the third and the sixth, so the error path without a
// record is tried in pre-render, early in render and with the other suites already held.
INSTANTIATE_TEST_SUITE_P(
    Commands, SuiteRefusalWithoutOutDataTest,
    ::testing::Values(NullOutCase{"PlainRender", Command::kPlainRender, 0, 1},
                      NullOutCase{"UpdateParamsUI", Command::kUpdateParamsUI, 0, 1},
                      NullOutCase{"PreRenderHandle", Command::kFrame, kModeDistort,
                                  kPreRenderHandle},
                      NullOutCase{"DistortWorld", Command::kFrame, kModeDistort, kWorld},
                      NullOutCase{"BlankIterate8", Command::kFrame, kModeCreateBlank, kIterate8}),
    [](const ::testing::TestParamInfo<NullOutCase>& info) { return info.param.name; });

}  // namespace
