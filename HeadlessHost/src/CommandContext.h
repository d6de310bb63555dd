// What the host keeps for one command, or for the two commands of one smart-render frame.
//
// The module's effect_ref points at it, so callbacks that receive one find their command. Suites
// and handle calls receive none, so every call into the module runs inside a CommandScope that
// makes the context the calling thread's current one; the iterate workers take it on as well.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "HostState.h"
#include "headless/Host.h"

namespace headless {

enum class FramePass { kPreRender, kRender, kAfter };

// The host side of one smart-render frame.
struct FrameState {
  FrameState(const FrameSetup& setup, FrameTrace& trace)
      : setup(setup), trace(trace), depth(setup.map->depth()) {}

  const FrameSetup& setup;
  FrameTrace& trace;
  Depth depth;  // the map's, and so the output's
  FramePass pass = FramePass::kPreRender;
  std::map<A_long, PF_ParamIndex> layer_checkouts;  // checkout id → layer parameter index
  std::set<A_long> pixels_out;                      // checkout ids not yet checked in
  // The host's own descriptions of the worlds it hands out, so that nothing the module does to
  // them reaches the caller's worlds. A layer without pixels has null data.
  PF_EffectWorld map_world{};
  PF_EffectWorld input_world{};  // unused when no input layer is chosen
  PF_EffectWorld output_world{};
};

// Its own fields belong to the thread that runs the command: the iterate workers that share the
// context call only the services whose state is shared and locked (handles, suites, worlds).
struct CommandContext {
  // Takes a snapshot of the host's parameter set, or the given view of it (a frame's).
  explicit CommandContext(HostState& host);
  CommandContext(HostState& host, std::vector<PF_ParamDef> view);
  CommandContext(const CommandContext&) = delete;
  CommandContext& operator=(const CommandContext&) = delete;

  PF_ProgPtr ref() { return reinterpret_cast<PF_ProgPtr>(this); }
  // Host pixels handed to the module in this command, so that the host knows them again.
  void AddWorld(const PF_EffectWorld& world, Depth depth);
  // The host's own description of the pixels `world` points at: this command's, or a world the
  // module made.
  std::optional<KnownWorld> Find(const PF_EffectWorld& world) const;
  // How many bytes the host lets a text service write at `dest`: a parameter name holds 32, the
  // return message and anything the host does not know 256.
  std::size_t TextCapacity(const A_char* dest) const;

  HostState& host;
  std::vector<PF_ParamDef> params;       // this command's view of the parameter set
  std::vector<PF_ParamDef*> param_list;  // what EffectMain receives as `params`
  std::vector<KnownWorld> worlds;
  // Definitions checked out and not yet checked in, with their indices.
  std::vector<std::pair<const PF_ParamDef*, PF_ParamIndex>> open_param_checkouts;
  FrameState* frame = nullptr;
};

// The calling thread's command, or null outside one.
CommandContext* CurrentCommand();

class CommandScope {
 public:
  explicit CommandScope(CommandContext* context);
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;
  ~CommandScope();

 private:
  CommandContext* previous_;
};

// The start of every service: counts the call against the calling thread's command and tells
// whether the service must stop, and with which code.
class ServiceCall {
 public:
  explicit ServiceCall(const char* service);

  // Empty when the service may go on. Otherwise: PF_Err_INVALID_CALLBACK outside any command, the
  // fault's code when one is planned for this call, PF_Err_BAD_CALLBACK_PARAM for an effect_ref
  // that is not the command's.
  std::optional<PF_Err> Stop() const;
  std::optional<PF_Err> Stop(PF_ProgPtr effect_ref) const;

  CommandContext& command() const { return *command_; }
  HostState& host() const { return command_->host; }

 private:
  CommandContext* command_;
  std::optional<Fault> fault_;
};

// For services that fill a pointer: a fault's null result (success, code 0) leaves it null.
template <class T>
std::optional<PF_Err> NullOnFault(std::optional<PF_Err> stop, T** result) {
  if (stop && *stop == PF_Err_NONE && result) {
    *result = nullptr;
  }
  return stop;
}

}  // namespace headless
