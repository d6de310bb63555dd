// The probe modules' shared registration call.
#pragma once

#include "ProbeModule.h"

namespace probe {

// The callback takes unsigned characters; the cast changes only the pointer's type, not the text.
inline const A_u_char* Text(const char* text) { return reinterpret_cast<const A_u_char*>(text); }

inline PF_Err Register(PF_PluginDataPtr inPtr, PF_PluginDataCB2 callback) {
  // The callback's own error code becomes the module's registration result.
  return callback(inPtr, Text(kName), Text(kMatchName), Text(kCategory), Text(kEntryPoint), kKind,
                  kApiMajor, kApiMinor, kReservedInfo, Text(kSupportUrl));
}

}  // namespace probe
