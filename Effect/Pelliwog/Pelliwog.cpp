#include "Pelliwog.h"

#include "AEFX_SuiteScoper.h"
#include "AE_EffectCBSuites.h"
#include "Pelliwog_Constants.h"
#include "Pelliwog_Parameters.h"
#include "Pelliwog_Strings.h"

// Windows shows the About text in its ANSI code page, where the byte 0xA9 is the copyright sign.
#if defined(_WIN32)
#define EFFECT_CREDIT_LINE "\xA9 2026 Pelliwog developers."
#else
#define EFFECT_CREDIT_LINE "Copyright 2026 Pelliwog developers."
#endif

namespace {

// The leading line feed puts the credit line under the "name, vX.Y" line of the About box.
const char kAboutFormat[] = "%s, v%d.%d\r%s";
const char kAboutDescription[] = "\n" EFFECT_CREDIT_LINE "\rA simple STMap distortion plugin.";

PF_Err Dispatch(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                PF_LayerDef* output, void* extra) {
  switch (cmd) {
    case PF_Cmd_ABOUT:
      return OnAbout(in_data, out_data);
    case PF_Cmd_GLOBAL_SETUP:
      return OnGlobalSetup(out_data);
    case PF_Cmd_PARAMS_SETUP:
      return OnParamsSetup(in_data, out_data, params, output);
    case PF_Cmd_RENDER:
      return OnRender(in_data, out_data, params, output);
    case PF_Cmd_USER_CHANGED_PARAM:
      return OnUserChangedParam(in_data, out_data,
                                static_cast<const PF_UserChangedParamExtra*>(extra));
    case PF_Cmd_UPDATE_PARAMS_UI:
      return OnUpdateParamsUI(in_data, out_data, params, output);
    case PF_Cmd_SMART_PRE_RENDER:
      return OnSmartPreRender(in_data, out_data, static_cast<PF_PreRenderExtra*>(extra));
    case PF_Cmd_SMART_RENDER:
      return OnSmartRender(in_data, out_data, static_cast<PF_SmartRenderExtra*>(extra));
    default:
      return PF_Err_NONE;
  }
}

}  // namespace

PF_Err PluginDataEntryFunction2(PF_PluginDataPtr inPtr, PF_PluginDataCB2 inPluginDataCallBackPtr,
                                SPBasicSuite*, const char*, const char*) {
  return inPluginDataCallBackPtr(inPtr, reinterpret_cast<const A_u_char*>(EFFECT_NAME),
                                 reinterpret_cast<const A_u_char*>(EFFECT_MATCH_NAME),
                                 reinterpret_cast<const A_u_char*>(EFFECT_CATEGORY),
                                 reinterpret_cast<const A_u_char*>(EFFECT_ENTRY_POINT), EFFECT_KIND,
                                 EFFECT_API_VERSION_MAJOR, EFFECT_API_VERSION_MINOR,
                                 EFFECT_RESERVED_INFO,
                                 reinterpret_cast<const A_u_char*>(EFFECT_SUPPORT_URL));
}

// The one place where errors cross back to the host: nothing thrown inside may leave the module.
PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                  PF_LayerDef* output, void* extra) {
  try {
    return Dispatch(cmd, in_data, out_data, params, output, extra);
  } catch (int& thrown) {
    return thrown;
  } catch (...) {
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
}

PF_Err OnAbout(PF_InData* in_data, PF_OutData* out_data) {
  in_data->utils->ansi.sprintf(out_data->return_msg, kAboutFormat, EFFECT_NAME,
                               EFFECT_MAJOR_VERSION, EFFECT_MINOR_VERSION, kAboutDescription);
  return PF_Err_NONE;
}

PF_Err OnGlobalSetup(PF_OutData* out_data) {
  out_data->my_version = EFFECT_VERSION;
  out_data->out_flags = EFFECT_OUT_FLAGS;
  out_data->out_flags2 = EFFECT_OUT_FLAGS2;
  return PF_Err_NONE;
}

// The host's non-smart render: the map passes through undistorted. A failed copy is not reported.
PF_Err OnRender(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                PF_LayerDef* output) {
  AEFX_SuiteScoper<PF_WorldTransformSuite1> transform_suite(
      in_data, kPFWorldTransformSuite, kPFWorldTransformSuiteVersion1, out_data);
  transform_suite->copy(in_data->effect_ref, &params[PARAM_MAP]->u.ld, output, nullptr, nullptr);
  return PF_Err_NONE;
}

PF_Err OnUserChangedParam(PF_InData* in_data, PF_OutData* out_data,
                          const PF_UserChangedParamExtra* extra) {
  switch (extra->param_index) {
    case PARAM_HELP:
      // The guide holds no conversion, so it serves as its own format.
      in_data->utils->ansi.sprintf(out_data->return_msg, GetStringPtr(STR_QUICK_GUIDE));
      break;
    case PARAM_MODE:
    case PARAM_INPUT_LAYER:
    case PARAM_OFFSET:
    case PARAM_PREMULTIPLY:
      out_data->out_flags |= PF_OutFlag_FORCE_RERENDER;
      break;
    default:
      // The filter popup alone needs no forced re-render.
      break;
  }
  return PF_Err_NONE;
}
