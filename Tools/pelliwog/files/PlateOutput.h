// Rendered plates written back as the plate was stored: its channels with their names and order,
// its stored type, its metadata, and the map's data and display windows.
//
// The stored type is the plate's own (its channels' own types in OpenEXR to OpenEXR), or the
// one --type names. Where the output's format cannot store the plate's type, the next wider type
// it can store is taken (8-bit: 16-bit, then float; 16-bit: float; half: float); a half or float
// plate is never put into integers unless --type asks, since they would clip it to 0-1.
//
// Metadata: every attribute of the plate (colour space, timecode, frames per second, pixel
// aspect, custom attributes...) except those that describe its storage: compression (the
// given one), tiles, parts, thumbnails, and the bits per sample unless the format and type stay.
// The colour space OpenImageIO reports for every OpenEXR file ("Linear", which it reads when the
// file declares none) is not written on.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/AtomicWrite.h"
#include "files/PixelWindow.h"
#include "files/PlateChannels.h"
#include "files/Plates.h"
#include "headless/World.h"
#include "maps/StMap.h"

namespace pelliwog {

struct PlateOutputPlan {
  StoredType type = StoredType::kFloat;
  bool plate_channel_types = false;  // each channel in its own type from the plate (OpenEXR)
  bool drop_alpha = false;           // the format stores no alpha
  std::string compression;           // the writer's own default when empty
};

// Decides, before any work, how outputs like `path` store the kept channels of plates like
// `plate`: by writing a one-pixel file under a temporary name and removing it. Throws RunError
// naming the file when no type fits or the format cannot hold the channels. Notes on stderr
// what the output leaves out or clips.
PlateOutputPlan PlanPlateOutput(const std::string& path, const PlateHeader& plate,
                                const ChannelLayout& layout, std::optional<StoredType> type,
                                const std::string& compression);

// Writes the renders (one per layout pass, each at the map's size) to `path` as planned,
// atomically, with the map's windows, replacing whatever is at `path`; or, given `expected`, only
// while `path` still holds what `expected` saw there (AtomicFile::CommitOver). Returns false
// when another file took `path` meanwhile, which is left as it is. Throws RunError naming the
// file.
bool WritePlate(const std::string& path, const PlateOutputPlan& plan, const PlateHeader& plate,
                const ChannelLayout& layout,
                const std::vector<std::unique_ptr<headless::World>>& renders,
                const PixelWindow& map_data, const PixelWindow& map_display,
                const std::optional<FileStamp>& expected = std::nullopt);

}  // namespace pelliwog
