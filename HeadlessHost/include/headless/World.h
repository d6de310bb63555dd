// Host-owned pixel memory behind a PF_EffectWorld, at one of the host's three depths.
#pragma once

#include <cstddef>
#include <memory>

#include "AE_Effect.h"
#include "AE_EffectPixelFormat.h"
#include "headless/PixelRecycler.h"

namespace headless {

enum class Depth { k8 = 8, k16 = 16, k32 = 32 };

std::size_t PixelSize(Depth depth);
PF_PixelFormat PixelFormatOf(Depth depth);

class World {
 public:
  // `row_padding` bytes are added after each row, so that rowbytes > width × pixel size.
  // Its pixels read zero.
  World(A_long width, A_long height, Depth depth, A_long row_padding = 0);
  // Its memory comes from `recycler` when a block of the size is kept there, with whatever pixels
  // the last world left (a module must write every pixel it renders), and goes back there when the
  // world is gone. Fresh memory reads zero.
  World(A_long width, A_long height, Depth depth, std::shared_ptr<PixelRecycler> recycler);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  PF_EffectWorld* get() { return &world_; }
  const PF_EffectWorld* get() const { return &world_; }
  Depth depth() const { return depth_; }
  A_long width() const { return world_.width; }
  A_long height() const { return world_.height; }
  A_long rowbytes() const { return world_.rowbytes; }

  template <class Pixel>
  Pixel* row(A_long y) {
    return reinterpret_cast<Pixel*>(bytes_.get() +
                                    static_cast<std::ptrdiff_t>(y) * world_.rowbytes);
  }
  template <class Pixel>
  const Pixel* row(A_long y) const {
    return reinterpret_cast<const Pixel*>(bytes_.get() +
                                          static_cast<std::ptrdiff_t>(y) * world_.rowbytes);
  }

  // Compares the pixels (not the row padding) byte for byte.
  bool SamePixels(const World& other) const;

 private:
  World(A_long width, A_long height, Depth depth, A_long row_padding,
        std::shared_ptr<PixelRecycler> recycler);

  Depth depth_;
  std::shared_ptr<PixelRecycler> recycler_;  // null: the memory is freed with the world
  PixelRecycler::Block bytes_;
  PF_EffectWorld world_{};
};

}  // namespace headless
