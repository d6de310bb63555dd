/*
 * Adds up the worlds a distort run holds at once, from the image sizes of one frame's files, and
 * lets CheckMemory compare the sum with what is available.
 */
#include "commands/DistortMemory.h"

#include "common/MemoryBudget.h"
#include "files/ImageFiles.h"
#include "files/ImageMemory.h"

namespace pelliwog {

namespace {

// A still is read once for every frame; a sequence's file is held for this frame and the next.
std::uint64_t HeldBytes(const FramePattern& pattern, ImageSize size, headless::Depth depth) {
  return (pattern.has_frame_number() ? 2 : 1) * WorldBytes(size, depth);
}

}  // namespace

void CheckDistortMemory(const FramePattern& map, const FramePattern& input, int frame,
                        headless::Depth depth, int passes) {
  const ImageInfo map_info = ReadImageInfo(map.PathFor(frame));
  const ImageInfo input_info = ReadImageInfo(input.PathFor(frame));
  const ImageSize map_size{map_info.width, map_info.height};
  const ImageSize input_size{input_info.width, input_info.height};
  // The map stands outside the product because all passes share it. A numbered map, a still input
  // and 3 passes need 2 map worlds, 3 input worlds and 3 output worlds of the map's size.
  const std::uint64_t needed =
      HeldBytes(map, map_size, depth) +
      static_cast<std::uint64_t>(passes) *
          (HeldBytes(input, input_size, depth) + WorldBytes(map_size, depth));
  CheckMemory("distort",
              "a " + SizeText(input_size) + " input through a " + SizeText(map_size) + " map at " +
                  std::to_string(static_cast<int>(depth)) + " bits",
              needed);
}

}  // namespace pelliwog
