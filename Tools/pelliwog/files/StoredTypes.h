// The stored types (common/StoredType.h) against OpenImageIO's type descriptions and the host's
// depths: the one place these names meet.
#pragma once

#include <OpenImageIO/imageio.h>

#include <string>

#include "common/StoredType.h"
#include "headless/World.h"

namespace pelliwog {

OIIO::TypeDesc TypeDescOf(StoredType type);

// The precision class of a file's sample type; types other than these read as float.
StoredType StoredTypeOf(OIIO::TypeDesc type);

// What the host's worlds of `depth` hold: 8 and 16-bit integers, or float.
StoredType StoredTypeOf(headless::Depth depth);

// The world that holds every value of `type` as it is read: 8 and 16-bit, else float.
headless::Depth DepthOf(StoredType type);

// "8-bit", "16-bit", "half float", "32-bit float", or OpenImageIO's own name of another type.
std::string DescribeType(OIIO::TypeDesc type);

}  // namespace pelliwog
