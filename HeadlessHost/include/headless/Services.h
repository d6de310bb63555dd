// Names of the services the headless host offers a module: the keys of Host::CallCount and
// Host::CallLog, and the targets of Host::InjectFault.
//
// What an injected fault does is the same for every service: the call is counted and logged, then
// does nothing else. It returns the fault's code, or with `null_result` reports success while
// producing nothing: a service that returns a pointer returns null, one that fills a pointer sets
// it to null, one that fills a record leaves it untouched. Services without a result code
// (host_unlock_handle, host_dispose_handle) simply do nothing; ansi.sprintf returns the code as
// its count and writes nothing.
#pragma once

#include "SPBasic.h"

namespace headless {

// What AcquireSuite returns for a suite the host does not have or refuses ('S!Fd').
inline constexpr SPErr kSuiteNotFoundError = 0x53214664;

// Every byte of a new handle holds this value, so that a field nobody wrote reads as itself.
inline constexpr unsigned char kNewHandleFill = 0xA5;

namespace service {

// The basic suite.
inline constexpr char kAcquireSuite[] = "AcquireSuite";
inline constexpr char kReleaseSuite[] = "ReleaseSuite";
// in_data->inter.
inline constexpr char kAddParam[] = "add_param";
inline constexpr char kCheckoutParam[] = "checkout_param";
inline constexpr char kCheckinParam[] = "checkin_param";
inline constexpr char kAbort[] = "abort";
inline constexpr char kProgress[] = "progress";
// in_data->utils.
inline constexpr char kAnsiSprintf[] = "ansi.sprintf";
inline constexpr char kAnsiStrcpy[] = "ansi.strcpy";
inline constexpr char kUtilsCopy[] = "utils.copy";
// Handles, the same through utils and through "PF Handle Suite".
inline constexpr char kNewHandle[] = "host_new_handle";
inline constexpr char kLockHandle[] = "host_lock_handle";
inline constexpr char kUnlockHandle[] = "host_unlock_handle";
inline constexpr char kDisposeHandle[] = "host_dispose_handle";
inline constexpr char kGetHandleSize[] = "host_get_handle_size";
inline constexpr char kResizeHandle[] = "host_resize_handle";
// "PF World Transform Suite", "PF World Suite", "PF Param Utils Suite".
inline constexpr char kTransformCopy[] = "PF_WorldTransformSuite1.copy";
inline constexpr char kNewWorld[] = "PF_NewWorld";
inline constexpr char kDisposeWorld[] = "PF_DisposeWorld";
inline constexpr char kGetPixelFormat[] = "PF_GetPixelFormat";
inline constexpr char kUpdateParamUI[] = "PF_UpdateParamUI";
// The three iterate suites.
inline constexpr char kIterate8[] = "iterate8";
inline constexpr char kIterate16[] = "iterate16";
inline constexpr char kIterateFloat[] = "iterateFloat";
// Smart rendering: the pre-render callbacks, then the render callbacks.
inline constexpr char kCheckoutLayer[] = "checkout_layer";
inline constexpr char kGuidMixIn[] = "GuidMixInPtr";
inline constexpr char kCheckoutLayerPixels[] = "checkout_layer_pixels";
inline constexpr char kCheckinLayerPixels[] = "checkin_layer_pixels";
inline constexpr char kCheckoutOutput[] = "checkout_output";

// Every name above, for sweeps that fault each service in turn.
inline constexpr const char* kAll[] = {kAcquireSuite,       kReleaseSuite,   kAddParam,
                                       kCheckoutParam,      kCheckinParam,   kAbort,
                                       kProgress,           kAnsiSprintf,    kAnsiStrcpy,
                                       kUtilsCopy,          kNewHandle,      kLockHandle,
                                       kUnlockHandle,       kDisposeHandle,  kGetHandleSize,
                                       kResizeHandle,       kTransformCopy,  kNewWorld,
                                       kDisposeWorld,       kGetPixelFormat, kUpdateParamUI,
                                       kIterate8,           kIterate16,      kIterateFloat,
                                       kCheckoutLayer,      kGuidMixIn,      kCheckoutLayerPixels,
                                       kCheckinLayerPixels, kCheckoutOutput};

}  // namespace service
}  // namespace headless
