/*
 * Turns an image file into a world of the requested depth or into a description of its header, and
 * tests whether a file decodes to its end. A file is opened and checked first, then PickChannels
 * maps its channels to red, green, blue and alpha. ReadWorld goes on by one of two routes: a
 * whole-image read in place for float worlds, or strips of rows converted sample by sample.
 * Reading failures become a RunError with the path, except in IsCompleteImage, which answers
 * false.
 */
#include "files/ImageFiles.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/Errors.h"
#include "common/Stderr.h"
#include "files/DepthConversion.h"
#include "files/StoredTypes.h"

namespace pelliwog {

namespace {

// Rows read per call: enough to amortise the call, small beside a 4K frame.
constexpr int kStripRows = 64;

// Indices of the file channels that feed the world's channels; -1 where the file has none.
struct ChannelPicks {
  int red = -1;
  int green = -1;
  int blue = -1;
  int alpha = -1;
};

// Returns the first exact match, so the case of the name matters.
int ChannelNamed(const OIIO::ImageSpec& spec, const char* name) {
  for (int c = 0; c < spec.nchannels; ++c) {
    if (spec.channelnames[c] == name) return c;
  }
  return -1;
}

// Names come first and position second. Channels Y and A, for example, give alpha 1 and leave
// colour holding just 0, so red, green and blue all become 0 and the picture is grey. Channels X,
// Y and Z without a declared alpha become 0, 1 and 2.
ChannelPicks PickChannels(const OIIO::ImageSpec& spec) {
  ChannelPicks picks;
  picks.alpha = spec.alpha_channel >= 0 ? spec.alpha_channel : ChannelNamed(spec, "A");
  picks.red = ChannelNamed(spec, "R");
  picks.green = ChannelNamed(spec, "G");
  picks.blue = ChannelNamed(spec, "B");
  // Either name is enough to go by names, so a file with R but no G keeps green at -1, and
  // CheckMapChannels then refuses it as a map.
  if (picks.red >= 0 || picks.green >= 0) return picks;
  std::vector<int> colour;
  for (int c = 0; c < spec.nchannels; ++c) {
    if (c != picks.alpha) colour.push_back(c);
  }
  if (colour.size() == 1) {
    picks.red = picks.green = picks.blue = colour[0];
    return picks;
  }
  if (colour.size() >= 1) picks.red = colour[0];
  if (colour.size() >= 2) picks.green = colour[1];
  if (colour.size() >= 3) picks.blue = colour[2];
  return picks;
}

}  // namespace

void UseFileThreads(int threads) {
  if (threads == 0) return;
  OIIO::attribute("threads", threads);
  OIIO::attribute("exr_threads", threads);
}

std::unique_ptr<OIIO::ImageInput> OpenImageForReading(const std::string& path) {
  std::error_code ignored;
  // The error_code overload keeps exists from throwing an exception of its own; a path that cannot
  // be examined is reported as missing.
  if (!std::filesystem::exists(path, ignored)) throw RunError(path + ": no such file");
  // Channel values pass as stored: no multiplying colour by an unassociated alpha (PNG, some
  // TIFF), which would move a map's coordinates wherever its alpha is below 1.
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);
  auto in = OIIO::ImageInput::open(path, &config);
  if (!in) throw RunError(path + ": cannot read: " + OneLine(OIIO::geterror()));
  if (in->spec().deep) throw RunError(path + ": deep images are not supported");
  if (in->spec().width < 1 || in->spec().height < 1) throw RunError(path + ": image is empty");
  return in;
}

StoredType ReadTypeOf(const OIIO::ImageSpec& spec) {
  // channelformats is empty when the channels share one type, so mixed is then false and
  // spec.format speaks for them all. Channels of differing types go through float.
  const bool mixed = std::any_of(spec.channelformats.begin(), spec.channelformats.end(),
                                 [&](OIIO::TypeDesc t) { return t != spec.format; });
  if (mixed) return StoredType::kFloat;
  if (spec.format == OIIO::TypeDesc::UINT8) return StoredType::kUint8;
  if (spec.format == OIIO::TypeDesc::UINT16) return StoredType::kUint16;
  return StoredType::kFloat;
}

namespace {

void CheckMapChannels(const std::string& path, const OIIO::ImageSpec& spec,
                      const ChannelPicks& picks) {
  // The last test catches the grey case: PickChannels gives a lone unnamed channel to red and
  // green alike, so both are valid indices yet hold a single coordinate.
  if (picks.red >= 0 && picks.green >= 0 && picks.red != picks.green) return;
  std::string names;
  for (const std::string& name : spec.channelnames) names += (names.empty() ? "" : ",") + name;
  throw RunError(path + ": a map needs red and green channels, but the file has " +
                 std::to_string(spec.nchannels) +
                 (spec.nchannels == 1 ? " channel (" : " channels (") + names + ")");
}

// Normalises each sample by full_scale and lets WorldChannel convert it to the pixel's type. The
// values for absent channels are already normalised, so they skip the division: alpha 1.0 means
// opaque at any depth. first_row is the world row that receives the strip's row 0.
template <class Pixel, class Sample>
void ConvertStrip(const std::vector<Sample>& strip, int rows, int first_row, int nchannels,
                  const ChannelPicks& picks, double full_scale, headless::World* world) {
  using Channel = WorldChannel<Pixel>;
  const auto read = [&](const Sample* pixel, int channel, double missing) {
    return channel >= 0 ? pixel[channel] / full_scale : missing;
  };
  const int width = world->width();
  for (int r = 0; r < rows; ++r) {
    Pixel* out = world->row<Pixel>(first_row + r);
    // Rows lie packed in the strip, with no padding between them. The cast comes first so that the
    // product is computed in size_t, not int.
    const Sample* in = strip.data() + static_cast<std::size_t>(r) * width * nchannels;
    for (int x = 0; x < width; ++x, in += nchannels) {
      out[x].alpha = Channel::From(read(in, picks.alpha, 1.0));
      out[x].red = Channel::From(read(in, picks.red, 0.0));
      out[x].green = Channel::From(read(in, picks.green, 0.0));
      out[x].blue = Channel::From(read(in, picks.blue, 0.0));
    }
  }
}

// Sample must be the C++ type that `sample` names, since the decoder fills the strip by the latter
// and ConvertStrip reads it by the former.
template <class Pixel, class Sample>
void ReadPixels(OIIO::ImageInput& in, const std::string& path, StoredType sample,
                const ChannelPicks& picks, headless::World* world) {
  const OIIO::ImageSpec& spec = in.spec();
  const int nchannels = spec.nchannels;
  std::vector<Sample> strip(static_cast<std::size_t>(kStripRows) * spec.width * nchannels);
  for (int y = 0; y < spec.height; y += kStripRows) {
    // The last strip may be short: a height of 150 is read as 64, 64 and 22 rows.
    const int rows = std::min(kStripRows, spec.height - y);
    // File rows count from the data window's origin, world rows from 0. With spec.y = 10, the
    // strip at y = 64 reads file rows from 74 on and fills world rows from 64 on.
    if (!in.read_scanlines(0, 0, spec.y + y, spec.y + y + rows, 0, 0, nchannels, TypeDescOf(sample),
                           strip.data())) {
      throw RunError(path + ": cannot read: " + OneLine(in.geterror()));
    }
    ConvertStrip<Pixel>(strip, rows, y, nchannels, picks, FileFullScale(sample), world);
  }
}

// Half and float files of up to four channels into a float world, where values pass unchanged:
// one whole-image read straight into the world's memory, which lets the decoder work on the
// whole file at once, each pixel's file channels landing in its first slots; then each pixel
// put in the world's order in place.
bool ReadFloatInPlace(OIIO::ImageInput& in, const ChannelPicks& picks, headless::World* world) {
  const OIIO::ImageSpec& spec = in.spec();
  // The strides make the decoder step by whole world pixels and rows, whatever the number of
  // channels. A pixel has four float slots, so a fifth channel would spill into the next pixel;
  // ReadWorld keeps such files away from here.
  if (!in.read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::FLOAT, world->row<PF_PixelFloat>(0),
                     sizeof(PF_PixelFloat), world->rowbytes())) {
    return false;
  }
  const auto pick = [](const float* slots, int channel, float missing) {
    return channel >= 0 ? slots[channel] : missing;
  };
  for (int y = 0; y < world->height(); ++y) {
    PF_PixelFloat* row = world->row<PF_PixelFloat>(y);
    for (int x = 0; x < world->width(); ++x) {
      // The copy is needed because the assignment overwrites the slots it draws from. An RGBA file
      // leaves R, G, B, A in slots 0 to 3, and the pixel wants alpha first, so slot 3 moves to the
      // front. With fewer than four channels the spare slots hold stale memory, but the picks do
      // not point at them.
      float slots[4];
      std::memcpy(slots, &row[x], sizeof slots);
      row[x] = PF_PixelFloat{pick(slots, picks.alpha, 1.0f), pick(slots, picks.red, 0.0f),
                             pick(slots, picks.green, 0.0f), pick(slots, picks.blue, 0.0f)};
    }
  }
  return true;
}

template <class Pixel>
void ReadInto(OIIO::ImageInput& in, const std::string& path, const ChannelPicks& picks,
              headless::World* world) {
  const StoredType sample = ReadTypeOf(in.spec());
  switch (sample) {
    case StoredType::kUint8:
      return ReadPixels<Pixel, std::uint8_t>(in, path, sample, picks, world);
    case StoredType::kUint16:
      return ReadPixels<Pixel, std::uint16_t>(in, path, sample, picks, world);
    // Half samples are asked for as float, so the strip's element type is float in both cases.
    case StoredType::kHalf:
    case StoredType::kFloat:
      return ReadPixels<Pixel, float>(in, path, StoredType::kFloat, picks, world);
  }
}

}  // namespace

void CheckOnePart(const std::string& path, const OIIO::ImageSpec& spec, const char* role) {
  // A file that does not declare the attribute counts as one part.
  const int parts = spec.get_int_attribute("oiio:subimages", 1);
  if (parts > 1) {
    throw RunError(path + ": files of " + std::to_string(parts) +
                   " parts (or subimages) are not supported; write the " + role + " as one part");
  }
}

namespace {

ImageInfo InfoOf(const OIIO::ImageInput& in) {
  const OIIO::ImageSpec& spec = in.spec();
  const ChannelPicks picks = PickChannels(spec);
  // Red may be -1, as in a file with G but no R; channel 0 then supplies the type.
  const OIIO::TypeDesc type = spec.channelformat(std::max(0, picks.red));
  return ImageInfo{spec.width,
                   spec.height,
                   DepthOf(ReadTypeOf(spec)),
                   spec.channelnames,
                   picks.alpha >= 0,
                   type.c_str(),
                   StoredTypeOf(type),
                   in.format_name(),
                   spec.get_string_attribute("compression"),
                   PixelWindow{spec.x, spec.y, spec.width, spec.height},
                   PixelWindow{spec.full_x, spec.full_y, spec.full_width, spec.full_height}};
}

}  // namespace

ImageInfo ReadImageInfo(const std::string& path) {
  const QuietStderr quiet;  // declared first: it outlives the decoder
  return InfoOf(*OpenImageForReading(path));
}

ImageInfo ReadMapInfo(const std::string& path) {
  const QuietStderr quiet;  // declared first: it outlives the decoder
  const auto in = OpenImageForReading(path);
  CheckOnePart(path, in->spec(), "map");
  CheckMapChannels(path, in->spec(), PickChannels(in->spec()));
  return InfoOf(*in);
}

namespace {

// Whether every pixel of the file decodes: a frame damaged in its middle is not complete, even
// when its last row reads. Read a band of rows (or of tiles) at a time, as 8-bit samples, so that
// a large frame costs little memory.
bool DecodesWhole(OIIO::ImageInput& in) {
  const OIIO::ImageSpec& spec = in.spec();
  // Tiled files must be read along tile boundaries, so the band is one tile high and starts at the
  // data window's top. Scanline files have no such limit.
  const int band = spec.tile_height > 0 ? spec.tile_height : 64;
  std::vector<unsigned char> samples(static_cast<std::size_t>(spec.width) *
                                     static_cast<std::size_t>(band) *
                                     static_cast<std::size_t>(spec.nchannels));
  for (int y = spec.y; y < spec.y + spec.height; y += band) {
    // The last band stops at the image's edge: 1080 rows in bands of 64 end with the 56 rows from
    // 1024 on.
    const int end = std::min(y + band, spec.y + spec.height);
    const bool read =
        spec.tile_width > 0
            ? in.read_tiles(0, 0, spec.x, spec.x + spec.width, y, end, spec.z, spec.z + 1, 0,
                            spec.nchannels, OIIO::TypeDesc::UINT8, samples.data())
            : in.read_scanlines(0, 0, y, end, spec.z, 0, spec.nchannels, OIIO::TypeDesc::UINT8,
                                samples.data());
    if (!read) return false;
  }
  return true;
}

}  // namespace

bool IsCompleteImage(const std::string& path, int width, int height) {
  const QuietStderr quiet;  // declared first: it outlives the decoder
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) return false;
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);
  const auto in = OIIO::ImageInput::open(path, &config);
  if (!in) {
    OIIO::geterror();  // a file that does not open is simply not complete
    return false;
  }
  const OIIO::ImageSpec& spec = in->spec();
  // Compared before decoding, so a frame of another size is turned down at the cost of its header
  // alone.
  if (spec.deep || spec.width != width || spec.height != height) return false;
  if (DecodesWhole(*in)) return true;
  // Fetching the message clears it from the decoder; the reason is dropped, as the caller just
  // needs the answer.
  in->geterror();
  return false;
}

std::unique_ptr<headless::World> ReadWorld(const std::string& path, ImageRole role,
                                           headless::Depth depth,
                                           std::shared_ptr<headless::PixelRecycler> recycler) {
  const QuietStderr quiet;  // declared first: it outlives the decoder
  const auto in = OpenImageForReading(path);
  const OIIO::ImageSpec& spec = in->spec();
  const ChannelPicks picks = PickChannels(spec);
  // Checked before the world is allocated, so an unsuitable map costs no pixel memory.
  if (role == ImageRole::kMap) {
    CheckOnePart(path, spec, "map");
    CheckMapChannels(path, spec, picks);
  }
  // Every pixel is written below, so recycled memory need not be cleared.
  auto world =
      std::make_unique<headless::World>(spec.width, spec.height, depth, std::move(recycler));
  switch (depth) {
    case headless::Depth::k8:
      ReadInto<PF_Pixel>(*in, path, picks, world.get());
      break;
    case headless::Depth::k16:
      ReadInto<PF_Pixel16>(*in, path, picks, world.get());
      break;
    case headless::Depth::k32:
      // ReadTypeOf reports kFloat for half and mixed files too, so they also take the in-place
      // route. Files of five or more channels, and 8 or 16-bit ones that need scaling, go through
      // strips instead.
      if (ReadTypeOf(spec) == StoredType::kFloat && spec.nchannels <= 4) {
        if (!ReadFloatInPlace(*in, picks, world.get())) {
          throw RunError(path + ": cannot read: " + OneLine(in->geterror()));
        }
        break;
      }
      ReadInto<PF_PixelFloat>(*in, path, picks, world.get());
      break;
  }
  return world;
}

}  // namespace pelliwog
