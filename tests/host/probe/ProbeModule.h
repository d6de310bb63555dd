// A stand-in effect module for testing the host itself. It registers fixed values and hands every
// command to a handler that the test installs, so that test code plays the module's part with
// exactly the records, callbacks and suites a real module would receive.
#pragma once

#include <functional>

#include "AE_Effect.h"

namespace probe {

inline constexpr char kName[] = "Host Probe";
inline constexpr char kMatchName[] = "Host Probe Match";
inline constexpr char kCategory[] = "Probes";
inline constexpr char kEntryPoint[] = "EffectMain";
inline constexpr A_long kKind = 0x65464B54;  // 'eFKT'
inline constexpr A_long kApiMajor = 13;
inline constexpr A_long kApiMinor = 29;
inline constexpr A_long kReservedInfo = 8;
inline constexpr char kSupportUrl[] = "https://example.invalid/probe";

// What the failing variant's PluginDataEntryFunction2 returns without registering.
inline constexpr PF_Err kRegistrationError = PF_Err_INTERNAL_STRUCT_DAMAGED;

// Not a host command: `extra` is the Handler* that answers every later command (null removes it).
inline constexpr PF_Cmd kInstallHandler = 1000;

using Handler = std::function<PF_Err(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                     PF_ParamDef* params[], PF_LayerDef* output, void* extra)>;

}  // namespace probe
