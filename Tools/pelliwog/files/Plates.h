// A plate read whole: every channel of its data window with its header (windows, channel names
// and types, metadata), and the worlds the effect redraws it from.
//
// The world the effect reads is the plate's display window, the frame the map's s and t span,
// with the data window's pixels in place and zero wherever the data window does not reach. When
// the data window reaches beyond the display window (overscan), the world grows to hold both,
// and the map is brought into the larger world's frame (OverscanMap.h).
#pragma once

#include <OpenImageIO/imageio.h>

#include <memory>
#include <string>
#include <vector>

#include "files/DepthConversion.h"
#include "files/PixelWindow.h"
#include "files/PlateChannels.h"
#include "headless/World.h"

namespace pelliwog {

struct PlateHeader {
  OIIO::ImageSpec spec;
  std::string format_name;  // "openexr", "tiff", "png"...
};

struct Plate {
  PlateHeader header;
  StoredType read_type = StoredType::kFloat;  // ReadTypeOf the file: never half
  // The data window's samples, rows top first, channels interleaved, as the file stores them
  // (0-255, 0-65535, or float values).
  std::vector<float> samples;
};

PixelWindow DataWindowOf(const OIIO::ImageSpec& spec);
PixelWindow DisplayWindowOf(const OIIO::ImageSpec& spec);
// The window the effect's input world covers: the display window, and the data window too
// where it reaches outside.
PixelWindow InputWindowOf(const OIIO::ImageSpec& spec);

// Throws RunError naming the file, also for a multi-part file.
PlateHeader ReadPlateHeader(const std::string& path);
Plate ReadPlate(const std::string& path);

// The world of one render: `window` (InputWindowOf) at `depth`, each slot from its plate channel
// through DepthConversion, zero outside the data window; in memory from `recycler` when it keeps
// a block of the size.
std::unique_ptr<headless::World> PassWorld(
    const Plate& plate, const RenderPass& pass, const PixelWindow& window, headless::Depth depth,
    std::shared_ptr<headless::PixelRecycler> recycler = nullptr);

}  // namespace pelliwog
