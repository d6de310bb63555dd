/*
 * Lets a test body play the part of the plugin by routing commands from a loaded probe module back
 * to a handler in the fixture. Load must come first, as it gives the module the handler's address;
 * later changes to the handler then take effect without another install.
 */
#include "HostTest.h"

#include <string>
#include <vector>

void HostTest::Load(headless::Host::Options options) {
  // Drops the old host before loading, so that two never exist together.
  host_.reset();
  std::string error;
  host_ = headless::Host::Load(HOST_PROBEMODULE_PATH, &error, options);
  ASSERT_TRUE(host_) << error;
  host_->Send(probe::kInstallHandler, &handler_);
}

PF_Err HostTest::AsModule(const std::function<PF_Err(PF_InData& in, PF_OutData& out)>& body) {
  OnCommand(
      [&body](PF_Cmd cmd, PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_LayerDef*,
              void*) -> PF_Err { return cmd == PF_Cmd_COMPLETELY_GENERAL ? body(*in, *out) : 0; });
  const PF_Err err = host().Send(PF_Cmd_COMPLETELY_GENERAL);
  // The handler refers to the caller's body, which may not outlive this call.
  handler_ = nullptr;
  return err;
}

void HostTest::DeclareEffectParams() {
  OnCommand(
      [](PF_Cmd cmd, PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_LayerDef*, void*) -> PF_Err {
        if (cmd != PF_Cmd_PARAMS_SETUP) {
          return PF_Err_NONE;
        }
        std::vector<PF_ParamDef> defs(5);
        for (PF_ParamDef& def : defs) {
          def.param_type = PF_Param_POPUP;
        }
        defs[0].u.pd.value = 1;
        defs[1].param_type = PF_Param_LAYER;
        defs[2].u.pd.value = 2;
        defs[3].u.pd.value = 1;
        defs[4].param_type = PF_Param_CHECKBOX;
        for (PF_ParamDef& def : defs) {
          if (const PF_Err err = in->inter.add_param(in->effect_ref, -1, &def)) {
            return err;
          }
        }
        // The five added above plus the input layer, which is parameter 0.
        out->num_params = 6;
        return PF_Err_NONE;
      });
  ASSERT_EQ(host().ParamsSetup(), PF_Err_NONE);
  handler_ = nullptr;
}
