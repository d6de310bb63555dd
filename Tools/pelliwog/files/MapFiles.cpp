/*
 * Moves maps between image files and separate float planes, with a world as the step between.
 * Reading loads a 32-bit float world and splits it into planes; writing fills a world whose depth
 * follows the stored type and passes it to WriteImage. AsStored applies the same conversions in
 * memory, without a file, and therefore has to change together with WritePlanes. The clamp count
 * that WriteMap returns is what WarnAboutMap expects.
 */
#include "files/MapFiles.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cstdint>

#include "common/Errors.h"
#include "common/Stderr.h"
#include "files/DepthConversion.h"
#include "files/OutputFiles.h"
#include "maps/MapInspection.h"

namespace pelliwog {

namespace {

// Two value planes and alpha, the shape StMap and PixelMap share.
struct Planes {
  float* first;
  float* second;
  float* alpha;
};

struct ConstPlanes {
  const float* first;
  const float* second;
  const float* alpha;
};

// The world must be of float depth, and each plane must hold width times height values. Rows are
// fetched one by one, while i runs on without a gap, so the planes end up packed.
void CopyFromWorld(const headless::World& world, Planes planes) {
  std::size_t i = 0;
  for (int y = 0; y < world.height(); ++y) {
    const PF_PixelFloat* row = world.row<PF_PixelFloat>(y);
    for (int x = 0; x < world.width(); ++x, ++i) {
      planes.first[i] = row[x].red;
      planes.second[i] = row[x].green;
      planes.alpha[i] = row[x].alpha;
    }
  }
}

// A 16-bit file holds 0 to 1; the host's worlds reach further, so clamp first.
std::uint16_t World16ForFile(float value) {
  return World16FromNormalised(std::clamp(static_cast<double>(value), 0.0, 1.0));
}

// What a value stored as `type` reads back as.
void ToStored(std::vector<float>& values, StoredType type) {
  // kFloat matches neither branch, so its values stay untouched.
  if (type == StoredType::kHalf) {
    // The writer's own conversion, there and back.
    std::vector<std::uint16_t> half(values.size());
    OIIO::convert_pixel_values(OIIO::TypeDesc::FLOAT, values.data(), OIIO::TypeDesc::HALF,
                               half.data(), static_cast<int>(values.size()));
    OIIO::convert_pixel_values(OIIO::TypeDesc::HALF, half.data(), OIIO::TypeDesc::FLOAT,
                               values.data(), static_cast<int>(values.size()));
  } else if (type == StoredType::kUint16) {
    const double full_scale = FileFullScale(StoredType::kUint16);
    for (float& value : values) {
      // Follows the file's whole path: clamp, world range, file range, then back to normalised. A
      // value of 1.25 is treated as 1.0 from the first step on.
      value = World32FromNormalised(File16FromWorld16(World16ForFile(value)) / full_scale);
    }
  }
}

headless::Depth DepthFor(StoredType type) {
  return type == StoredType::kUint16 ? headless::Depth::k16 : headless::Depth::k32;
}

// Writes the planes as red, green and alpha (blue 0); returns the values a 16-bit file had to
// clamp to 0-1.
std::size_t WritePlanes(ConstPlanes planes, int width, int height, const std::string& path,
                        StoredType type) {
  headless::World world(width, height, DepthFor(type));
  std::size_t clamped = 0;
  std::size_t i = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, ++i) {
      if (type != StoredType::kUint16) {
        world.row<PF_PixelFloat>(y)[x] =
            PF_PixelFloat{planes.alpha[i], planes.first[i], planes.second[i], 0.0f};
        continue;
      }
      for (const float value : {planes.first[i], planes.second[i], planes.alpha[i]}) {
        // Counts values, not pixels: s = 1.2, t = -0.1 and alpha = 1 add two. NaN fails both
        // comparisons, so it is counted as well.
        clamped += value >= 0.0f && value <= 1.0f ? 0 : 1;
      }
      world.row<PF_Pixel16>(y)[x] =
          PF_Pixel16{World16ForFile(planes.alpha[i]), World16ForFile(planes.first[i]),
                     World16ForFile(planes.second[i]), 0};
    }
  }
  // The half flag must agree with the options in CheckMapOutput, or the check would test another
  // format than the one written.
  WriteImage(world, path, OutputOptions{type == StoredType::kHalf, ""});
  return clamped;
}

// The role decides how strict the reading is: kMap demands distinct red and green, while kInput
// also accepts a single channel.
PixelMap ReadPixels(const std::string& path, ImageRole role) {
  const auto world = ReadWorld(path, role, headless::Depth::k32);
  const std::size_t count = static_cast<std::size_t>(world->width()) * world->height();
  PixelMap map{world->width(), world->height(), std::vector<float>(count),
               std::vector<float>(count), std::vector<float>(count)};
  CopyFromWorld(*world, Planes{map.x.data(), map.y.data(), map.alpha.data()});
  return map;
}

}  // namespace

StMap ReadMap(const std::string& path) {
  const auto world = ReadWorld(path, ImageRole::kMap, headless::Depth::k32);
  StMap map(world->width(), world->height());
  CopyFromWorld(*world, Planes{map.s.data(), map.t.data(), map.alpha.data()});
  return map;
}

PixelMap ReadPixelMap(const std::string& path) { return ReadPixels(path, ImageRole::kMap); }

PixelMap ReadPixelMap(const std::string& x_path, const std::string& y_path) {
  // A one-channel file reads as grey: its value is in red.
  PixelMap map = ReadPixels(x_path, ImageRole::kInput);
  const PixelMap y_map = ReadPixels(y_path, ImageRole::kInput);
  // The planes are indexed together by one packed position, so differing sizes would pair the
  // wrong pixels.
  if (y_map.width != map.width || y_map.height != map.height) {
    throw RunError(y_path + ": " + std::to_string(y_map.width) + "x" +
                   std::to_string(y_map.height) + ", but " + x_path + " is " +
                   std::to_string(map.width) + "x" + std::to_string(map.height));
  }
  // The second file's value also arrived in red, which ReadPixels stores as x. Its green is
  // ignored.
  map.y = y_map.x;
  // Neither file's alpha applies to the combined map, so each pixel is made fully opaque.
  std::fill(map.alpha.begin(), map.alpha.end(), 1.0f);
  return map;
}

void CheckMapOutput(const std::string& path, StoredType type) {
  CheckOutputFormat(path, DepthFor(type), OutputOptions{type == StoredType::kHalf, ""});
}

std::size_t WriteMap(const StMap& map, const std::string& path, StoredType type) {
  return WritePlanes(ConstPlanes{map.s.data(), map.t.data(), map.alpha.data()}, map.width,
                     map.height, path, type);
}

StMap AsStored(const StMap& map, StoredType type) {
  StMap stored = map;
  // Alpha is converted like the coordinates, since it is stored in the same type.
  for (std::vector<float>* plane : {&stored.s, &stored.t, &stored.alpha}) ToStored(*plane, type);
  return stored;
}

void WritePixelMap(const PixelMap& map, const std::string& path) {
  WritePlanes(ConstPlanes{map.x.data(), map.y.data(), map.alpha.data()}, map.width, map.height,
              path, StoredType::kFloat);
}

void WarnAboutMap(const std::string& path, const StMap& map, StoredType type, ImageSize input,
                  std::size_t clamped) {
  std::vector<std::string> warnings = InspectMap(map, type, input).warnings;
  // The count comes from the writing, because the clamping happens there and leaves `map` as it
  // was.
  if (clamped > 0) {
    warnings.push_back(std::to_string(clamped) +
                       " values outside 0-1 were clamped: a 16-bit file holds no others");
  }
  for (const std::string& warning : warnings) PrintLine("warning", path + ": " + warning);
}

}  // namespace pelliwog
