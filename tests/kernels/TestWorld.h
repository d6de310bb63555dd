// Host-style worlds for kernel tests: rows wider than the pixels they hold, padding filled with a
// sentinel, and a buffer that ends right after the last pixel, so that a read outside the world
// either shows up as the sentinel or trips AddressSanitizer.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "AE_Effect.h"
#include "RenderInfo.h"
#include "SavedParamValues.h"

namespace kernel_test {

constexpr A_long kPaddingPixels = 3;
constexpr unsigned char kSentinelByte = 0xA5;

template <typename Pixel>
class TestWorld {
 public:
  TestWorld(A_long width, A_long height) : bytes_(BufferSize(width, height), kSentinelByte) {
    world_.data = reinterpret_cast<PF_PixelPtr>(bytes_.data());
    world_.rowbytes = static_cast<A_long>((width + kPaddingPixels) * sizeof(Pixel));
    world_.width = width;
    world_.height = height;
  }
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  PF_EffectWorld* get() { return &world_; }
  A_long width() const { return world_.width; }
  A_long height() const { return world_.height; }

  Pixel& at(A_long column, A_long stored_row) {
    return reinterpret_cast<Pixel*>(bytes_.data() + static_cast<std::ptrdiff_t>(stored_row) *
                                                        world_.rowbytes)[column];
  }

  // Sets every pixel to pixel_of(column, stored_row).
  template <typename PixelOf>
  TestWorld& Fill(PixelOf pixel_of) {
    for (A_long r = 0; r < world_.height; ++r) {
      for (A_long c = 0; c < world_.width; ++c) at(c, r) = pixel_of(c, r);
    }
    return *this;
  }

  TestWorld& FillWith(const Pixel& pixel) {
    return Fill([&](A_long, A_long) { return pixel; });
  }

 private:
  // A world without pixels still gets one byte, so that its data pointer is real but any pixel
  // read from it is out of bounds.
  static std::size_t BufferSize(A_long width, A_long height) {
    if (width <= 0 || height <= 0) return 1;
    return static_cast<std::size_t>(height - 1) * (width + kPaddingPixels) * sizeof(Pixel) +
           static_cast<std::size_t>(width) * sizeof(Pixel);
  }

  std::vector<unsigned char> bytes_;
  PF_EffectWorld world_{};
};

inline RenderInfo MakeInfo(PF_EffectWorld* map, PF_EffectWorld* input, A_long filter, A_long offset,
                           A_u_char premultiply) {
  RenderInfo info{};
  info.map_world = map;
  info.input_world = input;
  info.filter = filter;
  info.mode = kModeDistort;
  info.offset = offset;
  info.premultiply = premultiply;
  return info;
}

// Self-identifying input pixels: every channel is a different function of column and stored row,
// so a wrong tap, row or channel is visible in the value itself.
inline PF_Pixel Marked8(A_long c, A_long r) {
  return {static_cast<A_u_char>(250 - c - 10 * r), static_cast<A_u_char>(20 * c + r),
          static_cast<A_u_char>(20 * r + c), static_cast<A_u_char>(7 * c + 3 * r + 1)};
}

inline PF_Pixel16 Marked16(A_long c, A_long r) {
  return {static_cast<A_u_short>(32768 - c - 100 * r), static_cast<A_u_short>(1000 * c + r),
          static_cast<A_u_short>(1000 * r + c), static_cast<A_u_short>(30000 - 100 * c - r)};
}

inline PF_PixelFloat MarkedFloat(A_long c, A_long r) {
  return {1.0f + static_cast<float>(c) / 8 + static_cast<float>(r) / 64,
          static_cast<float>(100 * c + r), static_cast<float>(100 * r + c),
          -static_cast<float>(c) - static_cast<float>(r) / 4};
}

template <typename Pixel>
bool SameBits(const Pixel& a, const Pixel& b) {
  return std::memcmp(&a, &b, sizeof(Pixel)) == 0;
}

}  // namespace kernel_test
