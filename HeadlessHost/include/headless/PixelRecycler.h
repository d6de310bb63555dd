// Pixel memory kept from worlds that are gone, for the next world of the same size. A 4K float
// frame is 132 MB: memory fresh from the system arrives as pages that the system must fault in
// and clear, which costs a fast filter as much time again as the filtering. A real host keeps its
// frame buffers for the same reason.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace headless {

class PixelRecycler {
 public:
  using Block = std::unique_ptr<unsigned char[]>;

  PixelRecycler() { kept_.reserve(kKept); }  // so that Give never allocates

  // A kept block of exactly `size` bytes, holding whatever its last world left there; null when
  // none is kept.
  Block Take(std::size_t size);

  // Keeps `block` for a later Take, or frees it when kKept blocks are kept already.
  void Give(Block block, std::size_t size) noexcept;

 private:
  // Enough for several frames in flight at once, few enough to hold little memory idle.
  static constexpr std::size_t kKept = 4;

  struct Kept {
    Block block;
    std::size_t size;
  };
  std::mutex mutex_;
  std::vector<Kept> kept_;  // the most recently given last
};

}  // namespace headless
