// Host memory handles, served through "PF Handle Suite" and repeated in in_data->utils.
#include "CommandContext.h"
#include "ServiceTables.h"
#include "headless/Services.h"

namespace headless {
namespace {

// A stopped call answers null, the same answer HandleTable::New gives when the size is over its
// limit or memory runs out, so a module has one failure value to check.
PF_Handle NewHandle(A_HandleSize size) {
  const ServiceCall call(service::kNewHandle);
  return call.Stop() ? nullptr : call.host().handles.New(size);
}

void* LockHandle(PF_Handle pf_handle) {
  const ServiceCall call(service::kLockHandle);
  return call.Stop() ? nullptr : call.host().handles.Lock(pf_handle);
}

void UnlockHandle(PF_Handle pf_handle) {
  const ServiceCall call(service::kUnlockHandle);
  if (!call.Stop()) {
    call.host().handles.Unlock(pf_handle);
  }
}

// A stopped disposal frees nothing, so the block still counts among the live handles.
void DisposeHandle(PF_Handle pf_handle) {
  const ServiceCall call(service::kDisposeHandle);
  if (!call.Stop()) {
    call.host().handles.Dispose(pf_handle);
  }
}

// 0 is ambiguous: a stopped call, an unknown handle and an empty handle all give it.
A_HandleSize GetHandleSize(PF_Handle pf_handle) {
  const ServiceCall call(service::kGetHandleSize);
  return call.Stop() ? 0 : call.host().handles.Size(pf_handle);
}

PF_Err ResizeHandle(A_HandleSize new_sizeL, PF_Handle* handlePH) {
  const ServiceCall call(service::kResizeHandle);
  if (const auto stop = call.Stop()) {
    return *stop;
  }
  // Checked after Stop, so a stopped call returns its own code even when the pointer is null. The
  // handle itself never changes: resizing moves the data, not the block.
  if (!handlePH) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  return call.host().handles.Resize(*handlePH, new_sizeL);
}

}  // namespace

PF_HandleSuite1 HandleSuite() {
  PF_HandleSuite1 suite{};
  suite.host_new_handle = NewHandle;
  suite.host_lock_handle = LockHandle;
  suite.host_unlock_handle = UnlockHandle;
  suite.host_dispose_handle = DisposeHandle;
  suite.host_get_handle_size = GetHandleSize;
  suite.host_resize_handle = ResizeHandle;
  return suite;
}

}  // namespace headless
