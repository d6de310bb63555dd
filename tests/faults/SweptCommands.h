// The commands the fault sweep drives, each on a freshly loaded module, and what one run left
// behind for the checks.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "headless/Host.h"
#include "headless/World.h"

enum class CommandKind { kParamsSetup, kUpdateParamsUI, kHelp, kPlainRender, kFrame };

struct SweptCommand {
  const char* name;
  CommandKind kind;
  A_long mode = 1;  // the Mode popup's value for the command
  headless::Depth depth = headless::Depth::k8;
  bool with_input = true;  // false: no Input Layer chosen
};

// Test names and failure messages show the command's name.
inline void PrintTo(const SweptCommand& command, std::ostream* os) { *os << command.name; }

struct CommandRun {
  PF_Err err = PF_Err_NONE;
  bool pre_render_failed = false;
  PF_OutFlags out_flags = 0;
  std::string return_msg;
  std::vector<std::string> calls;  // CallLog since the command started
  std::vector<A_long> pixels_checked_out;
  std::vector<A_long> pixels_checked_in;
  int suites_acquired = 0;
  int suites_released = 0;
  int release_calls = 0;
  long live_handles = 0;
  std::vector<std::string> forbidden_calls;  // members the host does not serve, called anyway
};

// Loads the module and brings it to where the host would send `command`.
std::unique_ptr<headless::Host> PrepareHost(const SweptCommand& command);
// Sends the command (a frame: pre-render and render) with counts reset first. With
// `pre_render_only` a frame stops after its pre-render pass.
CommandRun RunCommand(headless::Host& host, const SweptCommand& command,
                      bool pre_render_only = false);
