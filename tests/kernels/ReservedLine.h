// One row or one column of pixels over reserved address space, for inputs far wider or taller than
// memory would hold: only the pages written or read take memory, a few of them however long the
// world.
#pragma once

#include <sys/mman.h>

#include <cstddef>

#include "AE_Effect.h"

namespace kernel_test {

// A single row needs no row stride, and a single column's rows lie one pixel apart.
template <typename Pixel>
class ReservedLine {
 public:
  ReservedLine(A_long width, A_long height)
      : bytes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(Pixel)) {
    void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) return;
    world_.data = static_cast<PF_PixelPtr>(memory);
    world_.rowbytes = static_cast<A_long>(sizeof(Pixel));
    world_.width = width;
    world_.height = height;
  }
  ~ReservedLine() {
    if (world_.data != nullptr) munmap(world_.data, bytes_);
  }
  ReservedLine(const ReservedLine&) = delete;
  ReservedLine& operator=(const ReservedLine&) = delete;

  bool reserved() const { return world_.data != nullptr; }
  PF_EffectWorld* get() { return &world_; }
  // Pixel n along the line: a column of the row, or a stored row of the column.
  Pixel& at(A_long n) { return reinterpret_cast<Pixel*>(world_.data)[n]; }

 private:
  std::size_t bytes_;
  PF_EffectWorld world_{};
};

}  // namespace kernel_test
