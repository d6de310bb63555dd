// ST maps and pixel-coordinate maps in image files, for inspect, convert and invert. Files are
// read and written through ImageFiles and OutputFiles, so channels, 16-bit values, damaged files
// and atomic writes behave as they do for distort: red holds s (or X), green t (or Y), and alpha
// is read as full scale where the file has none.
#pragma once

#include <string>

#include "files/ImageFiles.h"
#include "maps/MapConversion.h"
#include "maps/StMap.h"

namespace pelliwog {

// The file's red, green and alpha as s, t and alpha, normalised as the effect reads them (8 and
// 16-bit values over their full scale, float values as they are). Throws RunError naming the
// file, also when it lacks red or green.
StMap ReadMap(const std::string& path);

// X from red and Y from green of one file, or from the first channel of each of two files of
// the same size. Throws RunError naming the file.
PixelMap ReadPixelMap(const std::string& path);
PixelMap ReadPixelMap(const std::string& x_path, const std::string& y_path);

// Checks, before any work, that `path` can be written with values of `type` (kUint8 is not
// offered). Throws RunError naming the file.
void CheckMapOutput(const std::string& path, StoredType type);

// Writes red s, green t, blue 0 and alpha in `type`. 16-bit files hold 0 to 1: values outside
// are clamped, and their count returned so the caller can warn.
std::size_t WriteMap(const StMap& map, const std::string& path, StoredType type);

// The map as a file of `type` written by WriteMap reads back: half floats rounded as the writer
// rounds them, 16-bit values clamped to 0-1 and stored through the host's 16-bit range. Float
// maps come back as they are.
StMap AsStored(const StMap& map, StoredType type);

// Writes red X, green Y, blue 0 and alpha as 32-bit float.
void WritePixelMap(const PixelMap& map, const std::string& path);

// Prints on stderr, as warnings naming `path`, what inspect finds wrong with the map just
// written as `type`, and how many values a 16-bit file clamped.
void WarnAboutMap(const std::string& path, const StMap& map, StoredType type, ImageSize input,
                  std::size_t clamped);

}  // namespace pelliwog
