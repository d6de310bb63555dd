// A module that registers but does not export the entry point it names.
#include "Registration.h"

extern "C" PF_Err PluginDataEntryFunction2(PF_PluginDataPtr inPtr,
                                           PF_PluginDataCB2 inPluginDataCallBackPtr, SPBasicSuite*,
                                           const char*, const char*) {
  return probe::Register(inPtr, inPluginDataCallBackPtr);
}
