// Injected faults: the nth call of a named service fails in the same way for every service (its
// code, or success with nothing produced), every call is counted and logged, faulted or not.
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "HostTest.h"
#include "headless/Services.h"

namespace {

namespace service = headless::service;

// Differs from the PF_Err_INVALID_CALLBACK and PF_Err_BAD_CALLBACK_PARAM refusals expected further
// down, so a match shows that the planned code came through.
constexpr PF_Err kInjected = PF_Interrupt_CANCEL;

// What one call of a service came to: its code, and whether it did its work.
struct Outcome {
  // Stays PF_Err_NONE in the cases whose service has no code to return.
  PF_Err code;
  // Read from an effect of the call, such as a changed count or a written value, and not from its
  // code.
  bool produced;
};

// Each case calls its service once, as the module would, preparing only with other services.
struct ServiceCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest demands.
  const char* label;
  // The key under which faults are planned and calls are counted. It must name the service that
  // the case calls exactly once, or the nth-call test would hit the wrong call.
  const char* service;
  bool returns_code;  // false: a faulted call has no code to give, only nothing to show
  // A plain function pointer, so the lambdas in the table can't capture anything; all they need
  // comes in through the arguments.
  Outcome (*call)(PF_InData& in, PF_OutData& out, headless::Host& host);
};

// Makes a 2 by 2 world with its pixels cleared. The struct starts zeroed, so its data pointer is
// null until the host fills it in.
PF_EffectWorld NewWorld(PF_InData& in, PF_PixelFormat format) {
  PF_EffectWorld world{};
  AcquireSuite<PF_WorldSuite2>(in, kPFWorldSuite, kPFWorldSuiteVersion2)
      ->PF_NewWorld(in.effect_ref, 2, 2, true, format, &world);
  return world;
}

// Pixel function that only notes it was called. The flag behind refcon is atomic because the host
// may run pixel functions on several threads at once.
template <class Pixel>
PF_Err MarkRan(void* refcon, A_long, A_long, Pixel*, Pixel*) {
  *static_cast<std::atomic<bool>*>(refcon) = true;
  return PF_Err_NONE;
}

// Runs a suite's iterate over a small world with no source and no area, passing the flag as
// refcon. The format must match Pixel, since the host hands out the world's own pixels as that
// type.
template <class Suite, class Pixel>
Outcome Iterate(PF_InData& in, const char* name, int32_t version, PF_PixelFormat format) {
  PF_EffectWorld world = NewWorld(in, format);
  std::atomic<bool> ran{false};
  const PF_Err err = AcquireSuite<Suite>(in, name, version)
                         ->iterate(&in, 0, 2, nullptr, nullptr, &ran, MarkRan<Pixel>, &world);
  return {err, ran};
}

// Marks the first red value of the source with 77 and looks for it in the destination. The
// destination starts cleared, so 77 can only get there through the copy. Both routes share this
// check, but each counts as a service of its own.
Outcome Copy(PF_InData& in, bool through_utils) {
  PF_EffectWorld src = NewWorld(in, PF_PixelFormat_ARGB32);
  PF_EffectWorld dst = NewWorld(in, PF_PixelFormat_ARGB32);
  src.data->red = 77;
  const PF_Err err = through_utils ? in.utils->copy(in.effect_ref, &src, &dst, nullptr, nullptr)
                                   : AcquireSuite<PF_WorldTransformSuite1>(
                                         in, kPFWorldTransformSuite, kPFWorldTransformSuiteVersion1)
                                         ->copy(in.effect_ref, &src, &dst, nullptr, nullptr);
  return {err, dst.data->red == 77};
}

// Acquires the suite at every use, which adds AcquireSuite calls to the log but leaves the count
// of the handle service under test alone.
const PF_HandleSuite1& Handles(PF_InData& in) {
  return *AcquireSuite<PF_HandleSuite1>(in, kPFHandleSuite, 2);
}

const ServiceCase kServiceCases[] = {
    {"AcquireSuite", service::kAcquireSuite, true,
     [](PF_InData& in, PF_OutData&, headless::Host&) {
       const void* table = nullptr;
       const PF_Err err = in.pica_basicP->AcquireSuite(kPFWorldSuite, 2, &table);
       return Outcome{err, table != nullptr};
     }},
    {"ReleaseSuite", service::kReleaseSuite, true,
     [](PF_InData& in, PF_OutData&, headless::Host& host) {
       // A release needs an acquisition to undo, so one is made first through a service that isn't
       // faulted in this case.
       AcquireSuite<PF_WorldSuite2>(in, kPFWorldSuite, 2);
       // Compared with a count taken just before, because the nth-call test runs the case three
       // times on one host and earlier releases still count.
       const int before = host.SuiteReleases(kPFWorldSuite);
       const PF_Err err = in.pica_basicP->ReleaseSuite(kPFWorldSuite, 2);
       return Outcome{err, host.SuiteReleases(kPFWorldSuite) > before};
     }},
    {"AddParam", service::kAddParam, true,
     [](PF_InData& in, PF_OutData&, headless::Host& host) {
       const std::size_t before = host.params().size();
       PF_ParamDef def{};
       def.param_type = PF_Param_CHECKBOX;
       // Index -1 appends the parameter, so success shows as a longer list.
       const PF_Err err = in.inter.add_param(in.effect_ref, -1, &def);
       return Outcome{err, host.params().size() > before};
     }},
    {"CheckoutParam", service::kCheckoutParam, true,
     [](PF_InData& in, PF_OutData&, headless::Host&) {
       PF_ParamDef def{};
       def.param_type = PF_Param_BUTTON;  // the host's parameter 0 is a layer
       const PF_Err err = in.inter.checkout_param(in.effect_ref, 0, in.current_time, in.time_step,
                                                  in.time_scale, &def);
       return Outcome{err, def.param_type == PF_Param_LAYER};
     }},
    {"CheckinParam", service::kCheckinParam, true,
     [](PF_InData& in, PF_OutData&, headless::Host& host) {
       // The starting number needn't be zero. In the nth-call test the faulted second check-in
       // leaves one checkout open, so the third call starts at 1, rises to 2 and must come back to
       // 1.
       const long before = host.ParamCheckoutsOutstanding();
       PF_ParamDef def{};
       in.inter.checkout_param(in.effect_ref, 0, 0, 0, 0, &def);
       const PF_Err err = in.inter.checkin_param(in.effect_ref, &def);
       return Outcome{err, host.ParamCheckoutsOutstanding() == before};
     }},
    {"Progress", service::kProgress, true,
     [](PF_InData& in, PF_OutData&, headless::Host& host) {
       bool reported = false;
       host.SetProgressCallback([&reported](A_long, A_long) { reported = true; });
       const PF_Err err = in.inter.progress(in.effect_ref, 1, 2);
       // The callback refers to a local variable, so it must be removed before this function
       // returns.
       host.SetProgressCallback(nullptr);
       return Outcome{err, reported};
     }},
    {"AnsiSprintf", service::kAnsiSprintf, true,
     [](PF_InData& in, PF_OutData& out, headless::Host&) {
       // The format yields four characters, so a working call returns 4, which is turned into
       // PF_Err_NONE below. The text is compared as well, since the count alone doesn't show that
       // anything was written.
       const A_long count = in.utils->ansi.sprintf(out.return_msg, "%s", "text");
       // A count as long as the text is success; a faulted call's count is its code.
       return Outcome{count == 4 ? PF_Err_NONE : count, std::strcmp(out.return_msg, "text") == 0};
     }},
    {"AnsiStrcpy", service::kAnsiStrcpy, false,
     [](PF_InData& in, PF_OutData& out, headless::Host&) {
       // A faulted call gives null instead of the destination, so the pointer is tested before the
       // text.
       const A_char* copied = in.utils->ansi.strcpy(out.return_msg, "text");
       return Outcome{PF_Err_NONE, copied && std::strcmp(out.return_msg, "text") == 0};
     }},
    {"UtilsCopy", service::kUtilsCopy, true,
     [](PF_InData& in, PF_OutData&, headless::Host&) { return Copy(in, true); }},
    {"TransformCopy", service::kTransformCopy, true,
     [](PF_InData& in, PF_OutData&, headless::Host&) { return Copy(in, false); }},
    {"NewHandle", service::kNewHandle, false,
     [](PF_InData& in, PF_OutData&, headless::Host&) {
       return Outcome{PF_Err_NONE, Handles(in).host_new_handle(8) != nullptr};
     }},
    {"LockHandle", service::kLockHandle, false,
     [](PF_InData& in, PF_OutData&, headless::Host&) {
       PF_Handle handle = Handles(in).host_new_handle(8);
       return Outcome{PF_Err_NONE, Handles(in).host_lock_handle(handle) != nullptr};
     }},
    {"UnlockHandle", service::kUnlockHandle, false,
     [](PF_InData& in, PF_OutData&, headless::Host& host) {
       PF_Handle handle = Handles(in).host_new_handle(8);
       Handles(in).host_lock_handle(handle);
       Handles(in).host_unlock_handle(handle);
       // One lock and one unlock leave 0; if the unlock is faulted, the lock remains and the count
       // is 1.
       return Outcome{PF_Err_NONE, host.HandleLocks(handle) == 0};
     }},
    {"DisposeHandle", service::kDisposeHandle, false,
     [](PF_InData& in, PF_OutData&, headless::Host& host) {
       PF_Handle handle = Handles(in).host_new_handle(8);
       Handles(in).host_dispose_handle(handle);
       // The host answers -1 for a handle that is no longer live. A handle that was not disposed
       // of would give 0 here, as it was never locked.
       return Outcome{PF_Err_NONE, host.HandleLocks(handle) == -1};
     }},
    {"GetHandleSize", service::kGetHandleSize, false,
     [](PF_InData& in, PF_OutData&, headless::Host&) {
       PF_Handle handle = Handles(in).host_new_handle(8);
       return Outcome{PF_Err_NONE, Handles(in).host_get_handle_size(handle) == 8};
     }},
    {"ResizeHandle", service::kResizeHandle, true,
     [](PF_InData& in, PF_OutData&, headless::Host&) {
       PF_Handle handle = Handles(in).host_new_handle(8);
       // The handle is left unlocked because the host refuses to resize a locked one. Growing from
       // 8 to 16 bytes lets the size tell a done resize from a skipped one.
       const PF_Err err = Handles(in).host_resize_handle(16, &handle);
       return Outcome{err, Handles(in).host_get_handle_size(handle) == 16};
     }},
    {"NewWorld", service::kNewWorld, true,
     [](PF_InData& in, PF_OutData&, headless::Host&) {
       PF_EffectWorld world{};
       const PF_Err err =
           AcquireSuite<PF_WorldSuite2>(in, kPFWorldSuite, 2)
               ->PF_NewWorld(in.effect_ref, 2, 2, true, PF_PixelFormat_ARGB128, &world);
       return Outcome{err, world.data != nullptr};
     }},
    {"DisposeWorld", service::kDisposeWorld, true,
     [](PF_InData& in, PF_OutData&, headless::Host&) {
       PF_EffectWorld world = NewWorld(in, PF_PixelFormat_ARGB32);
       const PF_Err err = AcquireSuite<PF_WorldSuite2>(in, kPFWorldSuite, 2)
                              ->PF_DisposeWorld(in.effect_ref, &world);
       // A successful disposal clears the data pointer in the caller's struct, so a pointer that
       // is still set means the world was left alone.
       return Outcome{err, world.data == nullptr};
     }},
    {"GetPixelFormat", service::kGetPixelFormat, true,
     [](PF_InData& in, PF_OutData&, headless::Host&) {
       PF_EffectWorld world = NewWorld(in, PF_PixelFormat_ARGB64);
       // Starts as a value the world can't have, so a call that writes nothing can't pass for one
       // that found ARGB64.
       PF_PixelFormat format = PF_PixelFormat_INVALID;
       const PF_Err err =
           AcquireSuite<PF_WorldSuite2>(in, kPFWorldSuite, 2)->PF_GetPixelFormat(&world, &format);
       return Outcome{err, format == PF_PixelFormat_ARGB64};
     }},
    {"UpdateParamUI", service::kUpdateParamUI, true,
     [](PF_InData& in, PF_OutData&, headless::Host& host) {
       PF_ParamDef def{};
       // Flipping the bit works from either state: if it starts clear, the first call sets it, a
       // faulted second leaves it set and the third clears it. Writing a fixed value would make a
       // skipped call look done.
       def.ui_flags = host.params()[0].ui_flags ^ PF_PUI_DISABLED;  // a change, call after call
       const PF_Err err = AcquireSuite<PF_ParamUtilsSuite3>(in, kPFParamUtilsSuite, 3)
                              ->PF_UpdateParamUI(in.effect_ref, 0, &def);
       return Outcome{err, host.params()[0].ui_flags == def.ui_flags};
     }},
    {"Iterate8", service::kIterate8, true,
     [](PF_InData& in, PF_OutData&, headless::Host&) {
       return Iterate<PF_Iterate8Suite2, PF_Pixel8>(in, kPFIterate8Suite, 2, PF_PixelFormat_ARGB32);
     }},
    {"Iterate16", service::kIterate16, true,
     [](PF_InData& in, PF_OutData&, headless::Host&) {
       return Iterate<PF_iterate16Suite2, PF_Pixel16>(in, kPFIterate16Suite, 2,
                                                      PF_PixelFormat_ARGB64);
     }},
    {"IterateFloat", service::kIterateFloat, true,
     [](PF_InData& in, PF_OutData&, headless::Host&) {
       return Iterate<PF_iterateFloatSuite2, PF_PixelFloat>(in, kPFIterateFloatSuite, 2,
                                                            PF_PixelFormat_ARGB128);
     }},
};

// WithParamInterface adds the table's cases to the HostTest fixture, which other tests use without
// parameters.
class FaultedService : public HostTest, public ::testing::WithParamInterface<ServiceCase> {
 protected:
  // Runs the case inside a command, as the services refuse calls made outside one. The outcome
  // leaves through the captured variable, and the command itself reports success whatever the
  // service returned.
  Outcome CallOnce() {
    Outcome outcome{};
    AsModule([&](PF_InData& in, PF_OutData& out) -> PF_Err {
      outcome = GetParam().call(in, out, host());
      return PF_Err_NONE;
    });
    return outcome;
  }
};

// The control for the tests below: it proves that each case can see its service work, so a false
// result there comes from the fault.
TEST_P(FaultedService, WorksWhenNoFaultIsPlanned) {
  const Outcome outcome = CallOnce();
  EXPECT_EQ(outcome.code, PF_Err_NONE);
  EXPECT_TRUE(outcome.produced);
}

TEST_P(FaultedService, ReturnsTheInjectedCodeAndDoesNothing) {
  host().InjectFault({GetParam().service, 1, kInjected, false});
  const Outcome outcome = CallOnce();
  // Services without a code can show the fault only through the missing effect checked next.
  EXPECT_EQ(outcome.code, GetParam().returns_code ? kInjected : PF_Err_NONE);
  EXPECT_FALSE(outcome.produced);
}

// The last field asks for a null result, which takes precedence: the injected code is still given,
// yet must not come back.
TEST_P(FaultedService, WithANullResultReportsSuccessAndDoesNothing) {
  host().InjectFault({GetParam().service, 1, kInjected, true});
  const Outcome outcome = CallOnce();
  EXPECT_EQ(outcome.code, PF_Err_NONE);
  EXPECT_FALSE(outcome.produced);
}

TEST_P(FaultedService, OnlyTheNthCallFailsAndEveryCallIsCounted) {
  // The second call is chosen so that a working call on each side shows the fault neither starts
  // early nor lingers.
  host().InjectFault({GetParam().service, 2, kInjected, false});
  EXPECT_TRUE(CallOnce().produced);
  EXPECT_FALSE(CallOnce().produced);
  EXPECT_TRUE(CallOnce().produced);
  // The faulted call is included in the three.
  EXPECT_EQ(host().CallCount(GetParam().service), 3);
}

INSTANTIATE_TEST_SUITE_P(Host, FaultedService, ::testing::ValuesIn(kServiceCases),
                         [](const ::testing::TestParamInfo<ServiceCase>& info) {
                           return info.param.label;
                         });

using FaultInjectionTest = HostTest;

// A reset restarts the numbering but keeps the planned fault, so the same fault strikes the first
// call again.
TEST_F(FaultInjectionTest, ResetCountsStartsTheCountAgain) {
  const auto new_handle = [this] {
    PF_Handle handle = nullptr;
    AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
      handle = in.utils->host_new_handle(4);
      return PF_Err_NONE;
    });
    return handle;
  };
  host().InjectFault({service::kNewHandle, 1, kInjected, false});
  EXPECT_EQ(new_handle(), nullptr);
  // This is call 2, which the plan for call 1 doesn't touch.
  EXPECT_NE(new_handle(), nullptr);
  host().ResetCounts();
  EXPECT_EQ(host().CallCount(service::kNewHandle), 0);
  EXPECT_EQ(new_handle(), nullptr);
  // Both steps are needed for the last check. Without the reset the next call would be number 3
  // and succeed anyway; as number 1 it succeeds only if the plan is really gone.
  host().ClearFaults();
  host().ResetCounts();
  EXPECT_NE(new_handle(), nullptr);
}

TEST_F(FaultInjectionTest, CallLogKeepsEveryCallInOrder) {
  // The faulted lock must still appear in the log, in its place between the allocation and the
  // disposal.
  host().InjectFault({service::kLockHandle, 1, kInjected, false});
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    const auto* handles = AcquireSuite<PF_HandleSuite1>(in, kPFHandleSuite, 2);
    PF_Handle handle = handles->host_new_handle(4);
    handles->host_lock_handle(handle);
    handles->host_dispose_handle(handle);
    in.pica_basicP->ReleaseSuite(kPFHandleSuite, 2);
    return PF_Err_NONE;
  });
  EXPECT_EQ(host().CallLog(), (std::vector<std::string>{
                                  service::kAcquireSuite, service::kNewHandle, service::kLockHandle,
                                  service::kDisposeHandle, service::kReleaseSuite}));
}

TEST_F(FaultInjectionTest, ServicesCalledOutsideAnyCommandRefuseWithoutCrashing) {
  // Keeps a copy of the command's input so that its function tables can be called once the command
  // has ended. This relies on the host keeping those tables alive.
  PF_InData kept{};
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    kept = in;
    return PF_Err_NONE;
  });
  // This service has no code to return, so its refusal is a null handle; the two calls below
  // return an error instead.
  EXPECT_EQ(kept.utils->host_new_handle(4), nullptr);
  PF_ParamDef def{};
  EXPECT_EQ(kept.inter.checkout_param(kept.effect_ref, 0, 0, 0, 0, &def), PF_Err_INVALID_CALLBACK);
  const void* table = nullptr;
  EXPECT_EQ(kept.pica_basicP->AcquireSuite(kPFHandleSuite, 2, &table), PF_Err_INVALID_CALLBACK);
  EXPECT_EQ(host().LiveHandles(), 0);
}

TEST_F(FaultInjectionTest, AnEffectRefNotOfTheCommandIsRefused) {
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    // Its address is a valid, non-null pointer that the host never issued, so a check for null
    // alone wouldn't refuse it.
    int elsewhere = 0;
    PF_ParamDef def{};
    EXPECT_EQ(in.inter.checkout_param(reinterpret_cast<PF_ProgPtr>(&elsewhere), 0, 0, 0, 0, &def),
              PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(in.inter.checkout_param(nullptr, 0, 0, 0, 0, &def), PF_Err_BAD_CALLBACK_PARAM);
    return PF_Err_NONE;
  });
  // A refused checkout must not be counted as open, as nobody would check it in.
  EXPECT_EQ(host().ParamCheckoutsOutstanding(), 0);
}

}  // namespace
