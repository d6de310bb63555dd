/*
 * Turns a refused suite into a host message and an exception.
 */
#include "AEFX_SuiteScoper.h"

namespace {
const char kMissingSuiteMessage[] = "Not able to acquire AEFX Suite.";
}  // namespace

void ThrowMissingSuite(const PF_InData* in_data, PF_OutData* out_data) {
  if (out_data) {
    out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
    in_data->utils->ansi.sprintf(out_data->return_msg, kMissingSuiteMessage);
  }
  // EffectMain catches int&; an uncast enum would reach its catch-all and lose this code.
  throw static_cast<int>(A_Err_MISSING_SUITE);
}
