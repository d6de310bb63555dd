// Host memory handles with the semantics modules expect of them: a PF_Handle is a pointer to the
// data pointer, so `*handle` is the data; locks are counted; disposal frees even a locked handle.
// Unknown handles (never allocated, or already disposed) are refused and counted, never touched.
// Safe to use from several threads at once.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "AE_Effect.h"
#include "headless/Services.h"

namespace headless {

class HandleTable {
 public:
  HandleTable() = default;
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;
  ~HandleTable();

  // Null when `size` exceeds what the host grants or memory runs out.
  PF_Handle New(A_HandleSize size);
  // The data pointer, valid while locked; null for an unknown handle.
  void* Lock(PF_Handle handle);
  void Unlock(PF_Handle handle);
  void Dispose(PF_Handle handle);
  // 0 for an unknown handle.
  A_HandleSize Size(PF_Handle handle) const;
  // Refused while the handle is locked, because the data may move.
  PF_Err Resize(PF_Handle handle, A_HandleSize size);

  // For the host itself, uncounted: a copy of the bytes (empty when unknown), the lock count
  // (-1 when unknown).
  std::vector<unsigned char> Bytes(PF_Handle handle) const;
  int Locks(PF_Handle handle) const;
  long Live() const;
  long Allocations() const;
  long BadDisposals() const;
  long BadUses() const;

 private:
  // `data` comes first: the handle is the block's address.
  struct Block {
    void* data = nullptr;
    A_HandleSize size = 0;
    int locks = 0;
  };
  Block* Find(PF_Handle handle) const;  // caller holds mutex_; counts a bad use when unknown

  mutable std::mutex mutex_;
  std::unordered_map<PF_Handle, std::unique_ptr<Block>> blocks_;
  long allocations_ = 0;
  long bad_disposals_ = 0;
  mutable long bad_uses_ = 0;
};

}  // namespace headless
