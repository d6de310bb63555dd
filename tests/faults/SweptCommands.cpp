/*
 * Runs one plugin command against a headless host and copies what it left behind into a plain
 * record the checks can compare. PrepareHost loads a module and sends the setup commands that come
 * before the chosen one; RunCommand then zeroes the counts, sends that command alone and reads the
 * host's out data and counters. Frames take a longer path through SendFrame, which also records
 * the pixel checkouts and check-ins.
 */
#include "SweptCommands.h"

#include "ModuleTest.h"
#include "SavedParamValues.h"
#include "TestWorlds.h"
#include "headless/Services.h"

using headless::Host;
using headless::World;

namespace {

const A_long kWidth = 6, kHeight = 4;

void ReadCounters(const Host& host, CommandRun* run) {
  run->calls = host.CallLog();
  run->suites_acquired = host.SuitesAcquired();
  run->suites_released = host.SuitesReleased();
  run->release_calls = host.CallCount(headless::service::kReleaseSuite);
  run->live_handles = host.LiveHandles();
  run->forbidden_calls = host.ForbiddenCalls();
}

void ReadOutData(Host& host, CommandRun* run) {
  const PF_OutData& out = host.last_out_data();
  run->out_flags = out.out_flags;
  run->return_msg = out.return_msg;
}

// The map and input stay owned here, as the setup holds plain pointers to them that must last
// through RunFrame.
PF_Err SendFrame(Host& host, const SweptCommand& command, bool pre_render_only, CommandRun* run) {
  auto map = MakeLensMap(kWidth, kHeight, command.depth);
  auto input = MakeSelfIdentifyingInput(kWidth, kHeight, command.depth);
  headless::FrameSetup setup;
  setup.params[kParamMode] = command.mode;
  setup.map = map.get();
  setup.input = command.with_input ? input.get() : nullptr;
  setup.run_render = !pre_render_only;
  const headless::FrameTrace trace = host.RunFrame(setup);
  run->pre_render_failed = trace.pre_render_err != PF_Err_NONE;
  run->pixels_checked_out = trace.pixels_checked_out;
  run->pixels_checked_in = trace.pixels_checked_in;
  return trace.err();
}

}  // namespace

std::unique_ptr<Host> PrepareHost(const SweptCommand& command) {
  // One worker: the sweep is about the module's calls, not the host's threads.
  auto host = LoadModule(Host::Options{1});
  if (!host) {
    return nullptr;
  }
  host->GlobalSetup();
  // For kParamsSetup the command itself declares the parameters, so doing it here would declare
  // them before the measured run.
  if (command.kind != CommandKind::kParamsSetup) {
    host->ParamsSetup();
    host->SetParamValue(kParamMode, command.mode);
  }
  return host;
}

CommandRun RunCommand(Host& host, const SweptCommand& command, bool pre_render_only) {
  CommandRun run;
  // Keeps the calls made by PrepareHost out of the log. A fault injected beforehand stays planned,
  // and its nth call is counted from here.
  host.ResetCounts();
  switch (command.kind) {
    case CommandKind::kParamsSetup:
      run.err = host.ParamsSetup();
      break;
    case CommandKind::kUpdateParamsUI:
      run.err = host.UpdateParamsUI();
      break;
    case CommandKind::kHelp: {
      std::string message;
      run.err = host.UserChangedParam(kParamHelp, &message);
      break;
    }
    case CommandKind::kPlainRender: {
      auto map = MakeLensMap(kWidth, kHeight, command.depth);
      World output(kWidth, kHeight, command.depth);
      run.err = host.RenderPlain(*map, output);
      break;
    }
    case CommandKind::kFrame:
      run.err = SendFrame(host, command, pre_render_only, &run);
      break;
  }
  ReadOutData(host, &run);
  ReadCounters(host, &run);
  return run;
}
