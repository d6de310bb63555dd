// Image files read into the host's worlds: channels from the file's RGBA order to the world's
// ARGB, values through DepthConversion.
//
// Channels are found by their names R, G, B and A (alpha also as the file's declared alpha
// channel); a file without those names gives its non-alpha channels to red, green and blue in
// order. A missing alpha is full scale and a missing blue is 0. A one-channel input is grey
// (red = green = blue); a map needs red and green.
#pragma once

#include <OpenImageIO/imageio.h>

#include <memory>
#include <string>
#include <vector>

#include "files/DepthConversion.h"
#include "files/PixelWindow.h"
#include "headless/World.h"
#include "maps/StMap.h"

namespace pelliwog {

enum class ImageRole { kMap, kInput };

struct ImageInfo {
  int width = 0;
  int height = 0;
  headless::Depth natural_depth = headless::Depth::k32;  // 8 or 16 for such files, else 32
  std::vector<std::string> channel_names;
  bool has_alpha = false;
  std::string type_name;  // the red channel's stored type: "uint8", "uint16", "half", "float"...
  StoredType stored_type = StoredType::kFloat;  // the same, as far as precision goes
  std::string format_name;                      // "openexr", "tiff", "png"...
  std::string compression;                      // as the file declares it; may be empty
  PixelWindow data_window;
  PixelWindow display_window;
};

// --threads for OpenImageIO's own threads too (decoding, OpenEXR's), so that one thread means
// one; 0 leaves its default, one per core.
void UseFileThreads(int threads);

// Opens a file for reading, its channel values passed as stored. Throws RunError naming the file
// when it is missing, unreadable, deep or empty.
std::unique_ptr<OIIO::ImageInput> OpenImageForReading(const std::string& path);

// The type pixels are read in: the file's own when every channel is 8 or 16 bits, float
// otherwise (half included).
StoredType ReadTypeOf(const OIIO::ImageSpec& spec);

// Throws RunError naming the file when it holds more than one part (or subimage): which one the
// user means is not for the tool to guess. `role` names it in the message ("map", "plate").
void CheckOnePart(const std::string& path, const OIIO::ImageSpec& spec, const char* role);

// The file's header. Throws RunError naming the file.
ImageInfo ReadImageInfo(const std::string& path);
// A map's header: also throws when it has more than one part or lacks red or green.
ImageInfo ReadMapInfo(const std::string& path);

// True when the file opens as an image of this size and every row of it decodes: a frame an
// earlier run finished, not one cut short by another writer or a full disk, nor damaged in its
// middle.
bool IsCompleteImage(const std::string& path, int width, int height);

// The file's pixels in a world of `depth` (a map: of one part, with red and green), in memory from
// `recycler` when it keeps a block of the size. Throws RunError naming the file.
std::unique_ptr<headless::World> ReadWorld(
    const std::string& path, ImageRole role, headless::Depth depth,
    std::shared_ptr<headless::PixelRecycler> recycler = nullptr);

}  // namespace pelliwog
