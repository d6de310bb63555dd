// Memory said before it is taken: a command that holds images in memory adds up, from the sizes
// it knows, the bytes its largest moment needs, and CheckMemory refuses the run before any work
// when the machine cannot give them, rather than let it fail half-way.
#pragma once

#include <cstdint>
#include <string>

#include "common/ImageSize.h"

namespace pelliwog {

// The number of pixels of an image of this size.
inline std::uint64_t PixelCount(ImageSize size) {
  return static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height);
}

// The memory the tool may count on now, in bytes: the system's available memory, within the
// limit of the process's memory control group if it has one. $PELLIWOG_MEMORY_AVAILABLE (a
// number of bytes) stands in for it, so that a test can meet the refusal without allocating.
// Throws RunError when that variable is not a number of bytes.
std::uint64_t AvailableMemory();

// "1.5 GiB", "300 MiB", "12 KiB".
std::string FormatBytes(std::uint64_t bytes);

// Throws RunError "COMMAND: WHAT needs about N of memory, but only M is available" when `needed`
// exceeds AvailableMemory().
void CheckMemory(const std::string& command, const std::string& what, std::uint64_t needed);

}  // namespace pelliwog
