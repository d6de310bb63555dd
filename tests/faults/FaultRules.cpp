#include "FaultRules.h"

#include <algorithm>
#include <map>

#include "headless/Services.h"

namespace service = headless::service;

namespace {

const A_long kMapCheckoutId = 0;

ServiceRule Reported() { return ServiceRule{}; }
ServiceRule Ignored() {
  ServiceRule rule;
  rule.on_code = Outcome::kIgnored;
  return rule;
}
ServiceRule PointerOnly(Outcome on_null) {
  ServiceRule rule;
  rule.fails_with_code = false;
  rule.fails_with_null = true;
  rule.on_null = on_null;
  return rule;
}
ServiceRule CodeOrNull(Outcome on_code, Outcome on_null) {
  ServiceRule rule;
  rule.fails_with_null = true;
  rule.on_code = on_code;
  rule.on_null = on_null;
  return rule;
}

const std::map<std::string, ServiceRule>& Rules() {
  static const std::map<std::string, ServiceRule> rules = [] {
    std::map<std::string, ServiceRule> r;
    r[service::kAcquireSuite] = CodeOrNull(Outcome::kMissingSuite, Outcome::kMissingSuite);
    r[service::kAcquireSuite].injected_code = headless::kSuiteNotFoundError;
    // Releasing never fails the command: the holder has nothing left to do about it.
    r[service::kReleaseSuite] = Ignored();
    // The plain render's pass-through copy is not checked; the message texts are best effort.
    r[service::kTransformCopy] = Ignored();
    r[service::kAnsiSprintf] = Ignored();
    r[service::kAnsiStrcpy] = PointerOnly(Outcome::kIgnored);
    r[service::kNewHandle] = PointerOnly(Outcome::kOutOfMemory);
    // Without a locked snapshot there is nothing to render, and that is not an error.
    r[service::kLockHandle] = PointerOnly(Outcome::kNothingRendered);
    r[service::kUnlockHandle] = Ignored();
    r[service::kDisposeHandle] = Ignored();
    r[service::kCheckoutLayerPixels] = CodeOrNull(Outcome::kLayerPixels, Outcome::kLayerPixels);
    r[service::kCheckoutOutput] = CodeOrNull(Outcome::kReported, Outcome::kUnusableWorld);
    // A format left unwritten reads as the invalid format.
    r[service::kGetPixelFormat] = CodeOrNull(Outcome::kReported, Outcome::kUnusableWorld);
    return r;
  }();
  return rules;
}

// The clean run's check-ins, less the one whose call failed.
std::vector<A_long> CleanCheckinsWithout(const FaultPoint& point, const CommandRun& clean) {
  std::vector<A_long> checkins = clean.pixels_checked_in;
  if (point.fault.service == service::kCheckinLayerPixels) {
    checkins.erase(checkins.begin() + (point.fault.nth - 1));
  }
  return checkins;
}

}  // namespace

const ServiceRule& RuleFor(const std::string& name) {
  static const ServiceRule reported = Reported();
  const auto found = Rules().find(name);
  return found == Rules().end() ? reported : found->second;
}

FramePhases SplitFrameLog(const std::vector<std::string>& frame,
                          const std::vector<std::string>& pre_render_only) {
  FramePhases phases;
  phases.disposal_begin = frame.size();
  const auto last_dispose = std::find(frame.rbegin(), frame.rend(), service::kDisposeHandle);
  if (last_dispose != frame.rend()) {
    const auto acquisition = std::find(last_dispose, frame.rend(), service::kAcquireSuite);
    phases.disposal_begin = static_cast<std::size_t>(frame.rend() - acquisition) - 1;
  }
  const std::size_t disposal_calls = frame.size() - phases.disposal_begin;
  phases.render_begin = pre_render_only.size() - disposal_calls;
  return phases;
}

Expected Expect(const FaultPoint& point, const CommandRun& clean, const FramePhases& phases) {
  const ServiceRule& rule = RuleFor(point.fault.service);
  const Outcome outcome = point.fault.null_result ? rule.on_null : rule.on_code;
  const PF_Err injected = point.fault.null_result ? PF_Err_NONE : point.fault.code;

  Expected expected;
  expected.pixels_checked_in = CleanCheckinsWithout(point, clean);
  switch (outcome) {
    case Outcome::kReported:
      expected.err = injected;
      break;
    case Outcome::kIgnored:
      expected.err = clean.err;
      break;
    case Outcome::kMissingSuite:
      expected.err = A_Err_MISSING_SUITE;
      expected.suite_message = true;
      expected.pixels_checked_in.clear();
      break;
    case Outcome::kOutOfMemory:
      expected.err = PF_Err_OUT_OF_MEMORY;
      expected.pixels_checked_in.clear();
      break;
    case Outcome::kNothingRendered:
      expected.err = PF_Err_NONE;
      expected.pixels_checked_in.clear();
      break;
    case Outcome::kUnusableWorld:
      expected.err = PF_Err_BAD_CALLBACK_PARAM;
      break;
    case Outcome::kLayerPixels:
      if (point.fault.nth == 1) {
        // No map to sample: 516, and nothing is checked in.
        expected.err = PF_Err_BAD_CALLBACK_PARAM;
        expected.pixels_checked_in.clear();
      } else {
        // No input: the map alone is checked in; a failed checkout is still reported.
        expected.err = injected;
        expected.pixels_checked_in = {kMapCheckoutId};
      }
      break;
  }
  // A pre-render pass that failed, or left no snapshot, gets no pixels checked out at all.
  if (point.position < phases.render_begin && outcome != Outcome::kIgnored) {
    expected.pixels_checked_in.clear();
  }
  // After the frame no command is left to report to: the frame stands as it was, and a handle
  // whose freeing failed stays allocated.
  if (point.position >= phases.disposal_begin) {
    expected.err = clean.err;
    expected.suite_message = false;
    expected.pixels_checked_in = clean.pixels_checked_in;
    const bool frees = point.fault.service == service::kAcquireSuite ||
                       point.fault.service == service::kDisposeHandle;
    expected.live_handles = frees ? 1 : 0;
  }
  return expected;
}
