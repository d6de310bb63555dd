/*
 * Reads a plate through OpenImageIO and lays its pixels out as worlds for the effect. Samples stay
 * in float on the file's own scale until FillWorld converts them, so one Plate can feed several
 * passes and depths. InputWindowOf fixes the frame: the readers check its size before any samples
 * are allocated, and a caller hands the same window to PassWorld. File coordinates are used
 * throughout, and the data window's origin is subtracted only when a sample is looked up.
 */
#include "files/Plates.h"

#include <cstdint>
#include <type_traits>

#include "common/Errors.h"
#include "common/ImageSize.h"
#include "common/Stderr.h"
#include "files/ImageFiles.h"

namespace pelliwog {

namespace {

// Called on the header's windows before ReadPlate sizes its sample buffer, so an oversized plate
// fails with a message instead of a huge allocation. A side of exactly kMaxImageSide passes.
void CheckSize(const std::string& path, const PixelWindow& window) {
  if (window.width > kMaxImageSide || window.height > kMaxImageSide) {
    throw RunError(path + ": the plate's windows together span " + std::to_string(window.width) +
                   "x" + std::to_string(window.height) + " pixels, more than the host's " +
                   std::to_string(kMaxImageSide) + " a side");
  }
}

// Reads integers in their own type and then widens them, since asking OpenImageIO for FLOAT would
// rescale them to 0-1. A stored 255 stays 255.0, and float holds each 16-bit integer exactly.
// `samples` must already have its full size, because that size sets how much room the read gets.
// On failure it is left untouched and the error stays in `in` for the caller to fetch.
template <class Sample>
bool ReadWidened(OIIO::ImageInput& in, OIIO::TypeDesc type, std::vector<float>* samples) {
  std::vector<Sample> stored(samples->size());
  if (!in.read_image(0, 0, 0, in.spec().nchannels, type, stored.data())) return false;
  std::copy(stored.begin(), stored.end(), samples->begin());
  return true;
}

// Walks the window in world pixels, turns each position into file coordinates, and either zeroes
// the pixel or fills its four slots from the interleaved samples. Pixel must be the type that
// matches the world's depth.
template <class Pixel>
void FillWorld(const Plate& plate, const RenderPass& pass, const PixelWindow& window,
               headless::World* world) {
  using Channel = WorldChannel<Pixel>;
  const PixelWindow data = DataWindowOf(plate.header.spec);
  const int nchannels = plate.header.spec.nchannels;
  const double full_scale = FileFullScale(plate.read_type);
  // Float samples into a float world pass as they are, which is what the conversion gives.
  const bool as_is = std::is_same_v<Pixel, PF_PixelFloat> && plate.read_type == StoredType::kFloat;
  const auto slot = [&](const float* pixel, int s) {
    // A negative index means the pass has no plate channel for this slot, and its `missing` value
    // is used instead. That value is not divided by full_scale, so it is already on the scale the
    // divided samples have.
    const int c = pass.channels[s];
    if (as_is)
      return static_cast<decltype(Channel::From(0.0))>(c >= 0 ? pixel[c] : pass.missing[s]);
    return Channel::From(c >= 0 ? pixel[c] / full_scale : pass.missing[s]);
  };
  for (int y = 0; y < window.height; ++y) {
    Pixel* row = world->row<Pixel>(y);
    const int file_y = window.y + y;
    for (int x = 0; x < window.width; ++x) {
      const int file_x = window.x + x;
      // right() and bottom() are the first column and row past the data window, hence >= on those
      // sides.
      if (file_y < data.y || file_y >= data.bottom() || file_x < data.x || file_x >= data.right()) {
        // The zero must be written, alpha included: the world's memory may be recycled and still
        // hold an earlier frame.
        row[x] = Pixel{};
        continue;
      }
      // With a data window at (10, 5), 100 wide with 4 channels, file pixel (12, 6) starts at
      // sample (1 * 100 + 2) * 4 = 408. The cast makes the arithmetic size_t, which a large plate
      // needs.
      const float* pixel =
          plate.samples.data() +
          (static_cast<std::size_t>(file_y - data.y) * data.width + (file_x - data.x)) * nchannels;
      row[x].alpha = slot(pixel, kSlotAlpha);
      row[x].red = slot(pixel, kSlotRed);
      row[x].green = slot(pixel, kSlotGreen);
      row[x].blue = slot(pixel, kSlotBlue);
    }
  }
}

}  // namespace

PixelWindow DataWindowOf(const OIIO::ImageSpec& spec) {
  return PixelWindow{spec.x, spec.y, spec.width, spec.height};
}

PixelWindow DisplayWindowOf(const OIIO::ImageSpec& spec) {
  return PixelWindow{spec.full_x, spec.full_y, spec.full_width, spec.full_height};
}

// Equals the display window unless data reaches outside it; ChooseRenderDepth relies on that
// equality to detect overscan. A display window of 0 to 1920 with data from -10 to 1930 gives a
// window starting at -10 and 1940 wide.
PixelWindow InputWindowOf(const OIIO::ImageSpec& spec) {
  const PixelWindow display = DisplayWindowOf(spec);
  const PixelWindow data = DataWindowOf(spec);
  return display.contains(data) ? display : UnionOf(display, data);
}

PlateHeader ReadPlateHeader(const std::string& path) {
  const QuietStderr quiet;  // declared first: it outlives the decoder
  const auto in = OpenImageForReading(path);
  CheckOnePart(path, in->spec(), "plate");
  CheckSize(path, InputWindowOf(in->spec()));
  return PlateHeader{in->spec(), in->format_name()};
}

Plate ReadPlate(const std::string& path) {
  const QuietStderr quiet;  // declared first: it outlives the decoder
  const auto in = OpenImageForReading(path);
  // A reference into the reader, valid only while `in` lives; the Plate below takes its own copy.
  const OIIO::ImageSpec& spec = in->spec();
  CheckOnePart(path, spec, "plate");
  CheckSize(path, InputWindowOf(spec));
  Plate plate{PlateHeader{spec, in->format_name()}, ReadTypeOf(spec), {}};
  // Multiplied in size_t, since width times height times channels can exceed an int. The reads
  // below fill exactly this many samples.
  plate.samples.resize(static_cast<std::size_t>(spec.width) * spec.height * spec.nchannels);
  bool read = false;
  switch (plate.read_type) {
    case StoredType::kUint8:
      read = ReadWidened<std::uint8_t>(*in, OIIO::TypeDesc::UINT8, &plate.samples);
      break;
    case StoredType::kUint16:
      read = ReadWidened<std::uint16_t>(*in, OIIO::TypeDesc::UINT16, &plate.samples);
      break;
    // Half widens to float without loss and neither type is rescaled, so OpenImageIO can write
    // straight into the samples.
    case StoredType::kHalf:
    case StoredType::kFloat:
      read = in->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::FLOAT, plate.samples.data());
      break;
  }
  if (!read) throw RunError(path + ": cannot read: " + OneLine(in->geterror()));
  return plate;
}

std::unique_ptr<headless::World> PassWorld(const Plate& plate, const RenderPass& pass,
                                           const PixelWindow& window, headless::Depth depth,
                                           std::shared_ptr<headless::PixelRecycler> recycler) {
  // Every pixel is written below, so recycled memory need not be cleared.
  auto world =
      std::make_unique<headless::World>(window.width, window.height, depth, std::move(recycler));
  // The pixel type has to agree with the depth the world was just built with, because FillWorld
  // addresses the rows as that type.
  switch (depth) {
    case headless::Depth::k8:
      FillWorld<PF_Pixel>(plate, pass, window, world.get());
      break;
    case headless::Depth::k16:
      FillWorld<PF_Pixel16>(plate, pass, window, world.get());
      break;
    case headless::Depth::k32:
      FillWorld<PF_PixelFloat>(plate, pass, window, world.get());
      break;
  }
  return world;
}

}  // namespace pelliwog
