// The memory that images take in the tool's hands, for the estimates each command checks with
// CheckMemory (common/MemoryBudget.h) before it starts.
#pragma once

#include <cstdint>

#include "common/MemoryBudget.h"
#include "headless/World.h"
#include "maps/StMap.h"

namespace pelliwog {

// A host world of this size and depth (rows carry no padding in the tool's worlds).
inline std::uint64_t WorldBytes(ImageSize size, headless::Depth depth) {
  return PixelCount(size) * headless::PixelSize(depth);
}

// ReadMap at its largest: the file read into a float world, then copied into the map's planes.
inline std::uint64_t MapReadBytes(ImageSize size) {
  return WorldBytes(size, headless::Depth::k32) + StMapBytes(size);
}

// WriteMap's world, on top of the planes it writes from.
inline std::uint64_t MapWriteBytes(ImageSize size, StoredType type) {
  return WorldBytes(size,
                    type == StoredType::kUint16 ? headless::Depth::k16 : headless::Depth::k32);
}

}  // namespace pelliwog
