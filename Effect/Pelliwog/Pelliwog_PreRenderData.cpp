#include "Pelliwog_PreRenderData.h"

#include "AE_EffectCBSuites.h"

void DeletePreRenderData(void* pre_render_data) noexcept {
  PF_Handle handle = static_cast<PF_Handle>(pre_render_data);
  if (!handle || !*handle) {
    return;
  }
  // The master pointer is void* on Windows and the system's char* on macOS.
  SPBasicSuite* basic = static_cast<const PreRenderData*>(static_cast<void*>(*handle))->basic;
  const void* table = nullptr;
  if (!basic || basic->AcquireSuite(kPFHandleSuite, kHandleSuiteVersion, &table) != 0 || !table) {
    return;
  }
  static_cast<const PF_HandleSuite1*>(table)->host_dispose_handle(handle);
  basic->ReleaseSuite(kPFHandleSuite, kHandleSuiteVersion);
}
