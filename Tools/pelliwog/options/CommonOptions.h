// Options that several commands share, given meaning once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/ValueParsers.h"
#include "headless/World.h"
#include "maps/StMap.h"
#include "options/Arguments.h"

namespace pelliwog {

// --depth 8|16|32, if given.
std::optional<headless::Depth> DepthOption(const ParsedOptions& options);

// --threads N: iterate workers per frame, and image file threads too (UseFileThreads), so that
// one thread means one. 0 (one per core) when not given.
int ThreadsOption(const ParsedOptions& options);

// --size WxH, if given: for the map commands, the size of the image the map reads.
std::optional<ImageSize> SizeOption(const ParsedOptions& options);

// --type float|half|uint16 of a map output; float when not given.
StoredType MapTypeOption(const ParsedOptions& options);

// --type uint8|uint16|half|float of a rendered plate, or --half; nothing when neither is given.
// Throws UsageError when both are.
std::optional<StoredType> PlateTypeOption(const ParsedOptions& options);

// --channels NAME,NAME...: the plate channels to keep, if given.
std::optional<std::vector<std::string>> ChannelsOption(const ParsedOptions& options);

}  // namespace pelliwog
