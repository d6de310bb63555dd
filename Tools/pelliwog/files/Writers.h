// The OpenImageIO writer for an output file, chosen by its name's extension, and the name of its
// format as messages give it.
#pragma once

#include <OpenImageIO/imageio.h>

#include <memory>
#include <string>

namespace pelliwog {

// Throws RunError naming `path` when no writer takes its extension.
std::unique_ptr<OIIO::ImageOutput> CreateWriter(const std::string& path);

// "OpenEXR" for the writer "openexr", else the writer's name in capitals: "TIFF", "PNG".
std::string FormatName(const std::string& writer);

}  // namespace pelliwog
