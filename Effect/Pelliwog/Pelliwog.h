// The effect's two entry points and the command handlers that EffectMain dispatches to.
//
// Every handler returns the host's error code (0 for success). Within a handler each host call
// runs only while no error has occurred, so the first failing call decides the result. A refused
// suite leaves a handler by the exception of AEFX_SuiteScoper, which EffectMain catches.
#pragma once

#include "AE_Effect.h"
#include "AE_EffectCB.h"

#if defined(_WIN32)
#define PELLIWOG_EXPORT __declspec(dllexport)
#else
#define PELLIWOG_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
PELLIWOG_EXPORT PF_Err PluginDataEntryFunction2(PF_PluginDataPtr inPtr,
                                                PF_PluginDataCB2 inPluginDataCallBackPtr,
                                                SPBasicSuite* inSPBasicSuitePtr,
                                                const char* inHostName, const char* inHostVersion);

PELLIWOG_EXPORT PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                  PF_ParamDef* params[], PF_LayerDef* output, void* extra);
}

PF_Err OnAbout(PF_InData* in_data, PF_OutData* out_data);
PF_Err OnGlobalSetup(PF_OutData* out_data);
PF_Err OnRender(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                PF_LayerDef* output);
PF_Err OnUserChangedParam(PF_InData* in_data, PF_OutData* out_data,
                          const PF_UserChangedParamExtra* extra);

PF_Err OnParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                     PF_LayerDef* output);
PF_Err OnUpdateParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                        PF_LayerDef* output);

PF_Err OnSmartPreRender(PF_InData* in_data, PF_OutData* out_data, PF_PreRenderExtra* extra);
PF_Err OnSmartRender(PF_InData* in_data, PF_OutData* out_data, PF_SmartRenderExtra* extra);
