// The probe: registers, then forwards every command to the installed handler.
#include <atomic>

#include "Registration.h"

namespace {

// This pointer does not own the handler, so the test must keep the handler alive until it installs
// another or null. Being atomic, it can be replaced while another thread loads it.
std::atomic<probe::Handler*> g_handler{nullptr};

}  // namespace

extern "C" PF_Err PluginDataEntryFunction2(PF_PluginDataPtr inPtr,
                                           PF_PluginDataCB2 inPluginDataCallBackPtr, SPBasicSuite*,
                                           const char*, const char*) {
  return probe::Register(inPtr, inPluginDataCallBackPtr);
}

extern "C" PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                             PF_ParamDef* params[], PF_LayerDef* output, void* extra) {
  // Installation is answered here and never reaches a handler.
  if (cmd == probe::kInstallHandler) {
    g_handler = static_cast<probe::Handler*>(extra);
    return PF_Err_NONE;
  }
  probe::Handler* handler = g_handler.load();
  // Without a handler, every command succeeds.
  return handler ? (*handler)(cmd, in_data, out_data, params, output, extra) : PF_Err_NONE;
}
