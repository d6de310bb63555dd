// in_data->inter and "PF Param Utils Suite": the parameter set as the module sees it.
#include <algorithm>

#include "CommandContext.h"
#include "ServiceTables.h"
#include "headless/Services.h"

namespace headless {
namespace {

// As in the other services here, a value from Stop ends the call before the arguments are looked
// at. The parameter set then decides whether `index` is acceptable.
PF_Err AddParam(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def) {
  const ServiceCall call(service::kAddParam);
  if (const auto stop = call.Stop(effect_ref)) {
    return *stop;
  }
  if (!def) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  return call.host().params.Add(index, *def);
}

// Copies the parameter out of the command's own set. The time arguments go into the trace only and
// do not change the value handed out.
PF_Err CheckoutParam(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time, A_long time_step,
                     A_u_long time_scale, PF_ParamDef* param) {
  const ServiceCall call(service::kCheckoutParam);
  if (const auto stop = call.Stop(effect_ref)) {
    return *stop;
  }
  CommandContext& command = call.command();
  if (!param) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  if (index < 0 || index >= static_cast<PF_ParamIndex>(command.params.size())) {
    return PF_Err_INVALID_INDEX;
  }
  *param = command.params[static_cast<std::size_t>(index)];
  // The address of the module's struct identifies this checkout, so CheckinParam must be given the
  // same struct, not a copy.
  command.open_param_checkouts.emplace_back(param, index);
  // Rises and falls together with the open list, here and in CheckinParam.
  ++call.host().param_checkouts_outstanding;
  if (command.frame) {
    command.frame->trace.param_checkouts.push_back({index, what_time, time_step, time_scale});
  }
  return PF_Err_NONE;
}

PF_Err CheckinParam(PF_ProgPtr effect_ref, PF_ParamDef* param) {
  const ServiceCall call(service::kCheckinParam);
  if (const auto stop = call.Stop(effect_ref)) {
    return *stop;
  }
  CommandContext& command = call.command();
  auto& open = command.open_param_checkouts;
  // If one struct was checked out twice, the earlier entry is found first, and two check-ins are
  // needed.
  const auto found = std::find_if(
      open.begin(), open.end(), [param](const auto& checkout) { return checkout.first == param; });
  if (found == open.end()) {
    return PF_Err_BAD_CALLBACK_PARAM;  // never checked out, or checked in already
  }
  // The index has to be read before erase() invalidates `found`.
  if (command.frame) {
    command.frame->trace.params_checked_in.push_back(found->second);
  }
  open.erase(found);
  --call.host().param_checkouts_outstanding;
  return PF_Err_NONE;
}

// Has no test of its own: the module is told to go on unless Stop returns something.
PF_Err Abort(PF_ProgPtr effect_ref) {
  const ServiceCall call(service::kAbort);
  if (const auto stop = call.Stop(effect_ref)) {
    return *stop;
  }
  return PF_Err_NONE;
}

PF_Err Progress(PF_ProgPtr effect_ref, A_long current, A_long total) {
  const ServiceCall call(service::kProgress);
  if (const auto stop = call.Stop(effect_ref)) {
    return *stop;
  }
  // The handler is optional; without one the report is dropped and the call still succeeds.
  if (call.host().progress) {
    call.host().progress(current, total);
  }
  return PF_Err_NONE;
}

PF_Err UpdateParamUI(PF_ProgPtr effect_ref, PF_ParamIndex param_index, const PF_ParamDef* defP) {
  const ServiceCall call(service::kUpdateParamUI);
  if (const auto stop = call.Stop(effect_ref)) {
    return *stop;
  }
  if (!defP) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  // Only the UI flags and name are taken over; a changed value in `defP` is ignored.
  return call.host().params.UpdateUI(param_index, *defP);
}

}  // namespace

PF_InteractCallbacks InteractCallbacks() {
  // Value-initialised, so a callback not assigned below is null in the returned table.
  PF_InteractCallbacks inter{};
  inter.checkout_param = CheckoutParam;
  inter.checkin_param = CheckinParam;
  inter.add_param = AddParam;
  inter.abort = Abort;
  inter.progress = Progress;
  return inter;
}

PF_ParamUtilsSuite3 ParamUtilsSuite() {
  PF_ParamUtilsSuite3 suite{};
  suite.PF_UpdateParamUI = UpdateParamUI;
  return suite;
}

}  // namespace headless
