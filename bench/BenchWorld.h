// A host-style world owned by the benchmark: rows padded to a 64-byte stride, as hosts lay out
// frame buffers.
#pragma once

#include <cstddef>
#include <vector>

#include "AE_Effect.h"

namespace kernel_bench {

// A pixel buffer that owns its memory and describes it through a PF_EffectWorld, so code written
// for host worlds can run on it directly.
template <typename Pixel>
class BenchWorld {
 public:
  BenchWorld(A_long width, A_long height)
      : rowbytes_(RoundUp(static_cast<std::size_t>(width) * sizeof(Pixel), 64)),
        bytes_(rowbytes_ * static_cast<std::size_t>(height)) {
    world_.data = reinterpret_cast<PF_PixelPtr>(bytes_.data());
    world_.rowbytes = static_cast<A_long>(rowbytes_);
    world_.width = width;
    world_.height = height;
  }
  // A copied world_.data would still point into the source's bytes_, so copying is disabled.
  BenchWorld(const BenchWorld&) = delete;
  BenchWorld& operator=(const BenchWorld&) = delete;

  PF_EffectWorld* get() { return &world_; }
  A_long width() const { return world_.width; }
  A_long height() const { return world_.height; }
  Pixel* row(A_long y) { return reinterpret_cast<Pixel*>(bytes_.data() + y * rowbytes_); }

 private:
  // For 1921 four-byte pixels, 7684 + 63 = 7747 divides to 121, giving a stride of 7744.
  static std::size_t RoundUp(std::size_t n, std::size_t step) {
    return (n + step - 1) / step * step;
  }

  std::size_t rowbytes_;
  std::vector<unsigned char> bytes_;
  PF_EffectWorld world_{};
};

}  // namespace kernel_bench
