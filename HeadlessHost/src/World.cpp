#include "headless/World.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace headless {

std::size_t PixelSize(Depth depth) {
  switch (depth) {
    case Depth::k8:
      return sizeof(PF_Pixel8);
    case Depth::k16:
      return sizeof(PF_Pixel16);
    case Depth::k32:
      return sizeof(PF_PixelFloat);
  }
  return 0;
}

PF_PixelFormat PixelFormatOf(Depth depth) {
  switch (depth) {
    case Depth::k8:
      return PF_PixelFormat_ARGB32;
    case Depth::k16:
      return PF_PixelFormat_ARGB64;
    case Depth::k32:
      return PF_PixelFormat_ARGB128;
  }
  return PF_PixelFormat_INVALID;
}

namespace {

// Row length in bytes, refused when the host's 32-bit rowbytes cannot hold it.
A_long RowBytesFor(A_long width, A_long height, Depth depth, A_long row_padding) {
  if (width < 0 || height < 0 || row_padding < 0) {
    throw std::invalid_argument("world size " + std::to_string(width) + "x" +
                                std::to_string(height) + " with row padding " +
                                std::to_string(row_padding) + " has a negative dimension");
  }
  const long long rowbytes =
      static_cast<long long>(width) * static_cast<long long>(PixelSize(depth)) + row_padding;
  if (rowbytes > std::numeric_limits<A_long>::max()) {
    throw std::invalid_argument("world width " + std::to_string(width) +
                                " is too wide for 32-bit row bytes");
  }
  return static_cast<A_long>(rowbytes);
}

std::size_t BytesOf(A_long rowbytes, A_long height) {
  return static_cast<std::size_t>(rowbytes) * static_cast<std::size_t>(height);
}

}  // namespace

World::World(A_long width, A_long height, Depth depth, A_long row_padding)
    : World(width, height, depth, row_padding, nullptr) {}

World::World(A_long width, A_long height, Depth depth, std::shared_ptr<PixelRecycler> recycler)
    : World(width, height, depth, 0, std::move(recycler)) {}

World::World(A_long width, A_long height, Depth depth, A_long row_padding,
             std::shared_ptr<PixelRecycler> recycler)
    : depth_(depth), recycler_(std::move(recycler)) {
  const A_long rowbytes = RowBytesFor(width, height, depth, row_padding);
  const std::size_t size = BytesOf(rowbytes, height);
  if (size > 0) {
    bytes_ = recycler_ ? recycler_->Take(size) : nullptr;
    if (!bytes_) {
      bytes_ = std::make_unique<unsigned char[]>(size);  // value-initialised: zero
    }
  }
  world_.data = bytes_ ? reinterpret_cast<PF_PixelPtr>(bytes_.get()) : nullptr;
  world_.rowbytes = rowbytes;
  world_.width = width;
  world_.height = height;
  world_.extent_hint = PF_LRect{0, 0, width, height};
  world_.pix_aspect_ratio = PF_RationalScale{1, 1};
}

World::~World() {
  if (recycler_) {
    recycler_->Give(std::move(bytes_), BytesOf(world_.rowbytes, world_.height));
  }
}

bool World::SamePixels(const World& other) const {
  if (depth_ != other.depth_ || width() != other.width() || height() != other.height()) {
    return false;
  }
  const std::size_t row_size = static_cast<std::size_t>(width()) * PixelSize(depth_);
  if (row_size == 0) {
    return true;  // no pixels, and no rows to hand memcmp
  }
  for (A_long y = 0; y < height(); ++y) {
    if (std::memcmp(row<unsigned char>(y), other.row<unsigned char>(y), row_size) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace headless
