// Worlds written to image files, atomically, in the world's own data type: 8-bit worlds to
// 8-bit files, 16-bit to 16-bit, float to float (or half float on request). A format that would
// store another type (PNG float, JPEG 16-bit, OpenEXR integers) is an error rather than a silent
// quantisation. Formats without alpha (JPEG) get red, green and blue only.
#pragma once

#include <string>

#include "files/ImageFiles.h"
#include "headless/World.h"

namespace pelliwog {

struct OutputOptions {
  bool half = false;        // float worlds stored as half floats
  std::string compression;  // the writer's own default when empty
};

// Throws UsageError unless outputs like `path` take this --compression: OpenEXR none, rle,
// zips, zip, piz, pxr24, b44, b44a, dwaa, dwab; TIFF none, lzw, zip, packbits.
void CheckCompression(const std::string& path, const std::string& compression);

// The input's own compression when outputs like `path` have the input's format, else empty.
std::string CompressionLike(const std::string& path, const ImageInfo& input);

// Checks, before any work, that `path` names a file in a folder that exists, in a format that
// can be written and, unless `overwrite`, that no file is there yet (the error then gives
// `remedy`, the options that would let the run go on). Throws RunError naming the file.
void CheckOutputPath(const std::string& path, bool overwrite,
                     const char* remedy = "use --overwrite to replace it");

// Checks, before any work, that a file like `path` can be created in its folder and store the
// depth's data type, by writing a one-pixel file under a temporary name and removing it.
// Throws RunError naming the file. Notes on stderr when the format stores no alpha.
void CheckOutputFormat(const std::string& path, headless::Depth depth,
                       const OutputOptions& options = {});

// Writes the world to `path` in its own data type, under a temporary name renamed into place
// when complete. CheckOutputFormat has accepted the format for this depth and these options.
// Throws RunError naming the file.
void WriteImage(const headless::World& world, const std::string& path,
                const OutputOptions& options = {});

}  // namespace pelliwog
