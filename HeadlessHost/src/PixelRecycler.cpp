/*
 * Keeps a bounded number of released pixel blocks for reuse, handing one out only for its exact
 * size, the newest first.
 */
#include "headless/PixelRecycler.h"

#include <utility>

namespace headless {

PixelRecycler::Block PixelRecycler::Take(std::size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto kept = kept_.rbegin(); kept != kept_.rend(); ++kept) {
    if (kept->size == size) {
      Block block = std::move(kept->block);
      // base() points one element past the one a reverse iterator denotes, hence the step first.
      kept_.erase(std::next(kept).base());
      return block;
    }
  }
  return nullptr;
}

void PixelRecycler::Give(Block block, std::size_t size) noexcept {
  if (!block) {
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (kept_.size() == kKept) {
    kept_.erase(kept_.begin());  // the longest kept goes first
  }
  kept_.push_back(Kept{std::move(block), size});
}

}  // namespace headless
