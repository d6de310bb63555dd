// A stand-in effect module that registers and sets up like any other but fails every frame
// with PF_Err_OUT_OF_MEMORY, for the tool's handling of an effect's error code.
#include "AE_Effect.h"

extern "C" __attribute__((visibility("default"))) PF_Err PluginDataEntryFunction2(
    PF_PluginDataPtr inPtr, PF_PluginDataCB2 inPluginDataCallBackPtr, SPBasicSuite*, const char*,
    const char*) {
  return inPluginDataCallBackPtr(inPtr, reinterpret_cast<const A_u_char*>("Failing"),
                                 reinterpret_cast<const A_u_char*>("Test Failing"),
                                 reinterpret_cast<const A_u_char*>("Distort"),
                                 reinterpret_cast<const A_u_char*>("EffectMain"), 0, 13, 28, 0,
                                 reinterpret_cast<const A_u_char*>(""));
}

extern "C" __attribute__((visibility("default"))) PF_Err EffectMain(PF_Cmd cmd, PF_InData*,
                                                                    PF_OutData*, PF_ParamDef*[],
                                                                    PF_LayerDef*, void*) {
  const bool frame = cmd == PF_Cmd_SMART_PRE_RENDER || cmd == PF_Cmd_SMART_RENDER;
  return frame ? PF_Err_OUT_OF_MEMORY : PF_Err_NONE;
}
