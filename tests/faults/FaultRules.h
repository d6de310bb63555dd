// What the effect must do when one host call fails, as a table keyed by the service's name.
//
// The table says how a failure of each service shows in the command's result; Expect() turns
// that into the code, message, check-ins and handles one run must end with.
#pragma once

#include <string>
#include <vector>

#include "FaultPoints.h"
#include "SweptCommands.h"

enum class Outcome {
  kReported,         // the failing call's own code is the result
  kIgnored,          // the result and the check-ins are those of the clean run
  kMissingSuite,     // 13 with the suite message; nothing more is checked in
  kOutOfMemory,      // 4; nothing is rendered
  kNothingRendered,  // 0, yet nothing is checked out or in
  kUnusableWorld,    // 516 (no output world, unknown format) after the usual check-ins
  kLayerPixels,      // first checkout is the map's, second the input's (see Expect)
};

struct ServiceRule {
  bool fails_with_code = true;
  bool fails_with_null = false;
  PF_Err injected_code = PF_Err_INTERNAL_STRUCT_DAMAGED;
  Outcome on_code = Outcome::kReported;
  Outcome on_null = Outcome::kReported;
};

const ServiceRule& RuleFor(const std::string& service);

struct Expected {
  PF_Err err = PF_Err_NONE;
  bool suite_message = false;
  std::vector<A_long> pixels_checked_in;
  long live_handles = 0;
};

// Where a frame's calls fall in its clean call log: the pre-render pass, the render pass, then
// the host freeing the pre-render data through the module's delete function, after both
// commands. A command other than a frame is all "render".
struct FramePhases {
  std::size_t render_begin = 0;
  std::size_t disposal_begin = 0;
};

// Splits a frame's clean log, given the log of the same frame stopped after its pre-render pass.
// The disposal is the last acquisition before the last host_dispose_handle, and what follows.
FramePhases SplitFrameLog(const std::vector<std::string>& frame,
                          const std::vector<std::string>& pre_render_only);

// `clean` is the command's run without faults.
Expected Expect(const FaultPoint& point, const CommandRun& clean, const FramePhases& phases);
