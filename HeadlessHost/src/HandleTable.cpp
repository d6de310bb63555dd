/*
 * Allocates data on the C heap and files each block in a map under its own address, which doubles
 * as the handle. Calls made for a module look the handle up before touching memory, so an unknown
 * one raises a counter and changes nothing else. The lookups for the host itself, Bytes and Locks,
 * search the map directly and leave the counters alone. The methods take the one non-recursive
 * mutex themselves and so must not call one another while holding it; Find relies on its caller
 * for that.
 */
#include "HandleTable.h"

#include <cstdlib>
#include <cstring>

namespace headless {
namespace {

// The largest handle the host grants; larger requests fail as an exhausted host's would.
constexpr A_HandleSize kMaxHandleSize = A_HandleSize{1} << 31;

}  // namespace

// Frees what was never disposed; the map's unique_ptrs release only the Block records, not the
// malloc'd data. No lock is taken, so no other thread may still be using the table.
HandleTable::~HandleTable() {
  for (auto& entry : blocks_) {
    std::free(entry.second->data);
  }
}

PF_Handle HandleTable::New(A_HandleSize size) {
  if (size > kMaxHandleSize) {
    return nullptr;
  }
  auto block = std::make_unique<Block>();
  // One byte at least, so that even an empty handle has a data pointer of its own.
  block->data = std::malloc(size ? size : 1);
  if (!block->data) {
    return nullptr;
  }
  std::memset(block->data, kNewHandleFill, size);
  block->size = size;
  // Taken before the move below empties `block`.
  auto handle = reinterpret_cast<PF_Handle>(block.get());
  std::lock_guard<std::mutex> lock(mutex_);
  blocks_.emplace(handle, std::move(block));
  ++allocations_;
  return handle;
}

void* HandleTable::Lock(PF_Handle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* block = Find(handle);
  if (!block) {
    return nullptr;
  }
  ++block->locks;
  return block->data;
}

void HandleTable::Unlock(PF_Handle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* block = Find(handle);
  // An unlock beyond the count is ignored, so the count never drops below zero.
  if (block && block->locks > 0) {
    --block->locks;
  }
}

// Searches the map without Find, so an unknown handle counts as a bad disposal and not also as a
// bad use.
void HandleTable::Dispose(PF_Handle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = blocks_.find(handle);
  if (found == blocks_.end()) {
    ++bad_disposals_;
    return;
  }
  std::free(found->second->data);
  blocks_.erase(found);
}

A_HandleSize HandleTable::Size(PF_Handle handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Block* block = Find(handle);
  return block ? block->size : 0;
}

PF_Err HandleTable::Resize(PF_Handle handle, A_HandleSize size) {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* block = Find(handle);
  if (!block || block->locks > 0) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  if (size > kMaxHandleSize) {
    return PF_Err_OUT_OF_MEMORY;
  }
  // Kept in a local first: when realloc fails, the old data stays valid and the block must go on
  // pointing to it.
  void* data = std::realloc(block->data, size ? size : 1);
  if (!data) {
    return PF_Err_OUT_OF_MEMORY;
  }
  // Only the added bytes are filled: growing from 100 to 160 fills bytes 100 to 159, and shrinking
  // fills none.
  if (size > block->size) {
    std::memset(static_cast<unsigned char*>(data) + block->size, kNewHandleFill,
                size - block->size);
  }
  block->data = data;
  block->size = size;
  return PF_Err_NONE;
}

std::vector<unsigned char> HandleTable::Bytes(PF_Handle handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = blocks_.find(handle);
  if (found == blocks_.end()) {
    return {};
  }
  const auto* bytes = static_cast<const unsigned char*>(found->second->data);
  return std::vector<unsigned char>(bytes, bytes + found->second->size);
}

// Unlike Size, tells an unknown handle (-1) from a known, unlocked one (0).
int HandleTable::Locks(PF_Handle handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = blocks_.find(handle);
  return found == blocks_.end() ? -1 : found->second->locks;
}

long HandleTable::Live() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<long>(blocks_.size());
}

long HandleTable::Allocations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return allocations_;
}

long HandleTable::BadDisposals() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bad_disposals_;
}

long HandleTable::BadUses() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bad_uses_;
}

HandleTable::Block* HandleTable::Find(PF_Handle handle) const {
  const auto found = blocks_.find(handle);
  if (found == blocks_.end()) {
    ++bad_uses_;
    return nullptr;
  }
  return found->second.get();
}

}  // namespace headless
