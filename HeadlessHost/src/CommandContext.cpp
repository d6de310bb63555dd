/*
 * Ties each service callback to the command it runs under through a per-thread pointer, since
 * suite and handle calls carry no context of their own. A CommandScope sets the pointer around a
 * call into the module. Each ServiceCall then reads it once, records the call in the host's ledger
 * and reports through Stop whether the service may go on.
 */
#include "CommandContext.h"

#include <algorithm>
#include <utility>

namespace headless {
namespace {

thread_local CommandContext* t_current = nullptr;

constexpr std::size_t kMessageCapacity = PF_MAX_EFFECT_MSG_LEN + 1;
constexpr std::size_t kNameCapacity = PF_MAX_EFFECT_PARAM_NAME_LEN + 1;

bool IsNameOf(const A_char* dest, const PF_ParamDef* def) {
  return dest == def->name_do_not_use_directly;
}

}  // namespace

CommandContext::CommandContext(HostState& host) : CommandContext(host, host.params.Snapshot()) {}

CommandContext::CommandContext(HostState& host, std::vector<PF_ParamDef> view)
    : host(host), params(std::move(view)) {
  // The list holds addresses of elements of params, so params must not grow or be reassigned after
  // this.
  param_list.reserve(params.size());
  for (PF_ParamDef& def : params) {
    param_list.push_back(&def);
  }
}

void CommandContext::AddWorld(const PF_EffectWorld& world, Depth depth) {
  if (world.data) {
    worlds.push_back({world, depth});
  }
}

std::optional<KnownWorld> CommandContext::Find(const PF_EffectWorld& world) const {
  if (!world.data) {
    return std::nullopt;
  }
  for (const KnownWorld& known : worlds) {
    // Matching on the pixel pointer alone means that a record the module altered still leads to
    // the host's own size and depth.
    if (known.world.data == world.data) {
      return known;
    }
  }
  return host.module_worlds.Find(world);
}

std::size_t CommandContext::TextCapacity(const A_char* dest) const {
  const bool param_name =
      std::any_of(param_list.begin(), param_list.end(),
                  [dest](const PF_ParamDef* def) { return IsNameOf(dest, def); }) ||
      std::any_of(open_param_checkouts.begin(), open_param_checkouts.end(),
                  [dest](const auto& checkout) { return IsNameOf(dest, checkout.first); });
  return param_name ? kNameCapacity : kMessageCapacity;
}

CommandContext* CurrentCommand() { return t_current; }

// Keeping the previous context lets scopes nest: leaving an inner one restores the outer command.
CommandScope::CommandScope(CommandContext* context) : previous_(t_current) { t_current = context; }

CommandScope::~CommandScope() { t_current = previous_; }

ServiceCall::ServiceCall(const char* service) : command_(t_current) {
  if (command_) {
    fault_ = command_->host.ledger.Record(service);
  }
}

std::optional<PF_Err> ServiceCall::Stop() const {
  if (!command_) {
    return PF_Err_INVALID_CALLBACK;
  }
  if (fault_) {
    // A returned PF_Err_NONE is still a stop, because callers test whether the optional is filled,
    // not its value.
    return FaultCode(*fault_);
  }
  return std::nullopt;
}

std::optional<PF_Err> ServiceCall::Stop(PF_ProgPtr effect_ref) const {
  // This must come first, as it proves command_ non-null for the comparison below.
  if (const auto stop = Stop()) {
    return stop;
  }
  if (effect_ref != command_->ref()) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  return std::nullopt;
}

}  // namespace headless
