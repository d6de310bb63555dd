// A world whose pixels and row padding come from the fuzzer's bytes, in a buffer of exactly
// height × rowbytes, so that any read past its end is caught.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "AE_Effect.h"

class FuzzWorld {
 public:
  // `channel_size` is 1, 2 or 4; the padding keeps rows aligned to it, as a host's rows are.
  FuzzWorld(FuzzedDataProvider& data, A_long width, A_long height, std::size_t channel_size) {
    const std::size_t pixel_size = 4 * channel_size;
    const A_long padding = static_cast<A_long>(data.ConsumeIntegralInRange<int>(0, 16) *
                                               static_cast<int>(channel_size));
    world_.width = width;
    world_.height = height;
    world_.rowbytes = width * static_cast<A_long>(pixel_size) + padding;
    bytes_.resize(static_cast<std::size_t>(world_.rowbytes) * static_cast<std::size_t>(height));
    const std::vector<unsigned char> given = data.ConsumeBytes<unsigned char>(bytes_.size());
    std::copy(given.begin(), given.end(), bytes_.begin());
    world_.data = bytes_.empty() ? nullptr : reinterpret_cast<PF_PixelPtr>(bytes_.data());
  }
  FuzzWorld(const FuzzWorld&) = delete;
  FuzzWorld& operator=(const FuzzWorld&) = delete;

  PF_EffectWorld* get() { return &world_; }

  template <class Pixel>
  Pixel* PixelAt(A_long x, A_long y) {
    return reinterpret_cast<Pixel*>(bytes_.data() + static_cast<std::size_t>(y) * world_.rowbytes) +
           x;
  }

 private:
  std::vector<unsigned char> bytes_;
  PF_EffectWorld world_{};
};
