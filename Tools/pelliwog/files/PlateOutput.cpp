/*
 * Settles which sample type a processed plate can be stored in, then writes its renders to the
 * output file. PlanPlateOutput opens one-pixel trial files until the writer keeps a type, and
 * returns a plan; WritePlate builds its header from that plan with the same PlateFileSpec, so both
 * calls need the same plate and layout. Samples are then gathered from the renders strip by strip,
 * as the layout's sources direct. The renders must share one depth and have the size of the map's
 * data window, and the file is committed only after the writer has closed it.
 */
#include "files/PlateOutput.h"

#include <algorithm>
#include <cstdint>

#include "common/Errors.h"
#include "common/Stderr.h"
#include "files/AtomicWrite.h"
#include "files/DepthConversion.h"
#include "files/ImageFiles.h"
#include "files/OutputWindows.h"
#include "files/StoredTypes.h"
#include "files/Writers.h"
#include "maps/MapInspection.h"

namespace pelliwog {

namespace {

// The sample buffer holds this many rows, so its size follows the width and channel count, not the
// height.
constexpr int kStripRows = 64;

bool IsInteger(StoredType type) {
  return type == StoredType::kUint8 || type == StoredType::kUint16;
}

// The types tried for a plate of this type, narrowest first, each holding every value of it.
std::vector<StoredType> TypesHolding(StoredType plate) {
  // Order matters, as the first type the writer keeps is used. Half is not offered for a uint16
  // plate: its 11 significant bits cannot tell all 65536 values apart.
  switch (plate) {
    case StoredType::kUint8:
      return {StoredType::kUint8, StoredType::kUint16, StoredType::kFloat};
    case StoredType::kUint16:
      return {StoredType::kUint16, StoredType::kFloat};
    case StoredType::kHalf:
      return {StoredType::kHalf, StoredType::kFloat};
    case StoredType::kFloat:
      break;
  }
  return {StoredType::kFloat};
}

// The plate channels written, in order: the kept ones, less alpha where the format has none.
std::vector<int> WrittenChannels(const ChannelLayout& layout, bool drop_alpha) {
  // The results index layout.kept and layout.sources; they are not plate channel numbers. With
  // kept R,G,B,A and alpha at 3, dropping it gives 0,1,2; with layout.alpha at -1 nothing is
  // dropped.
  std::vector<int> written;
  for (std::size_t k = 0; k < layout.kept.size(); ++k) {
    if (!(drop_alpha && static_cast<int>(k) == layout.alpha))
      written.push_back(static_cast<int>(k));
  }
  return written;
}

bool KeepsAttribute(const std::string& name, const PlateHeader& plate, bool plate_bits) {
  // PlateFileSpec sets compression and the alpha flag itself. Were the plate's compression let
  // through, it would apply even when the plan's is empty and the writer should choose.
  if (name == "compression" || name == "oiio:subimages" || name == "oiio:UnassociatedAlpha") {
    return false;
  }
  // A prefix test: searching back from position 0 can match only at the start of the name.
  if (name.rfind("thumbnail", 0) == 0) return false;
  if (name == "oiio:ColorSpace") return plate.format_name != "openexr";
  // The plate's bit count describes its own samples, so it goes along only when the plan says that
  // type is unchanged.
  if (name == "oiio:BitsPerSample") return plate_bits;
  return true;
}

// The output's header: the plate's, with the map's windows and the written channels.
OIIO::ImageSpec PlateFileSpec(const PlateHeader& plate, const ChannelLayout& layout,
                              const PlateOutputPlan& plan, const PixelWindow& data,
                              const PixelWindow& display) {
  const OIIO::ImageSpec& in = plate.spec;
  const std::vector<int> written = WrittenChannels(layout, plan.drop_alpha);
  OIIO::ImageSpec spec(data.width, data.height, static_cast<int>(written.size()),
                       TypeDescOf(plan.type));
  spec.x = data.x;
  spec.y = data.y;
  spec.full_x = display.x;
  spec.full_y = display.y;
  spec.full_width = display.width;
  spec.full_height = display.height;
  // The constructor has filled in default names; left there, they would come before the plate's
  // and shift every name.
  spec.channelnames.clear();
  for (const int k : written) {
    // Two numberings meet here: k counts kept channels, while c is the plate's channel number or
    // kMapAlpha, which is negative and must not index the plate's lists.
    const int c = layout.kept[static_cast<std::size_t>(k)];
    // The map's alpha takes the plate file's main type.
    const bool map_alpha = c == kMapAlpha;
    spec.channelnames.push_back(map_alpha ? "A" : in.channelnames[static_cast<std::size_t>(c)]);
    if (plan.plate_channel_types) {
      spec.channelformats.push_back(map_alpha ? in.format : in.channelformat(c));
    }
    // The position is counted among the written channels: a plate R,G,B,Z,A cut down to Z,A has
    // its alpha at 1, not 4.
    if (k == layout.alpha) spec.alpha_channel = static_cast<int>(spec.channelnames.size()) - 1;
  }
  if (plan.plate_channel_types) spec.format = spec.channelformats.front();
  for (const OIIO::ParamValue& attribute : in.extra_attribs) {
    if (KeepsAttribute(attribute.name().string(), plate, plan.plate_bits)) {
      spec.extra_attribs.push_back(attribute);
    }
  }
  // An empty compression leaves the attribute out altogether, so the writer falls back on its
  // default.
  if (!plan.compression.empty()) spec.attribute("compression", plan.compression);
  // Colour is written as it is, not divided by alpha on the way out.
  spec.attribute("oiio:UnassociatedAlpha", 1);
  return spec;
}

// Opens a one-pixel file like `spec` beside `path` and gives the header the writer settled on.
// Throws RunError when it does not open.
OIIO::ImageSpec Probe(const std::string& path, OIIO::ImageSpec spec) {
  // The spec is the caller's copy, free to be changed. A single pixel at the origin keeps the
  // trial to channels and types; windows the format cannot store are dealt with apart, by
  // LostWindows.
  spec.x = spec.y = spec.full_x = spec.full_y = 0;
  spec.width = spec.height = spec.full_width = spec.full_height = 1;
  const auto out = CreateWriter(path);
  // Not committed, so nothing is created or replaced at `path`.
  const AtomicFile probe(path);
  if (!out->open(probe.temp_path(), spec)) {
    std::string names;
    for (const std::string& name : spec.channelnames) names += (names.empty() ? "" : ",") + name;
    throw RunError(path + ": cannot write " + std::to_string(spec.nchannels) + " channels (" +
                   names + "): " + OneLine(out->geterror()) +
                   "; choose --channels or another file format");
  }
  // A writer may accept the open and still change the format in its own spec. The caller compares
  // this copy with what it asked for, so success here does not yet mean the type is kept.
  OIIO::ImageSpec settled = out->spec();
  const std::vector<float> pixel(static_cast<std::size_t>(spec.nchannels), 0.0f);
  out->write_image(OIIO::TypeDesc::FLOAT, pixel.data());
  out->close();
  return settled;
}

// Chooses the conversion by the file's sample type. The integer types have a rounding function
// each; float is merely narrowed, so values below 0 or above 1 are not clipped here.
template <class Sample>
Sample FileSampleOf(double normalised);
template <>
std::uint8_t FileSampleOf<std::uint8_t>(double normalised) {
  return File8FromNormalised(normalised);
}
template <>
std::uint16_t FileSampleOf<std::uint16_t>(double normalised) {
  return File16FromNormalised(normalised);
}
template <>
float FileSampleOf<float>(double normalised) {
  return static_cast<float>(normalised);
}

// Each world depth is brought to a normalised double here, so the conversion to file samples need
// not know which depth the render had. Any slot other than red, green or blue is read as alpha.
template <class Pixel>
double SlotOf(const Pixel& pixel, int slot) {
  switch (slot) {
    case kSlotRed:
      return NormalisedFromWorld(pixel.red);
    case kSlotGreen:
      return NormalisedFromWorld(pixel.green);
    case kSlotBlue:
      return NormalisedFromWorld(pixel.blue);
    default:
      return NormalisedFromWorld(pixel.alpha);
  }
}

// Writes the renders as interleaved scanlines, converting one channel of a strip at a time because
// neighbouring channels may come from different renders. Returns false at the first failed write
// and leaves the error in the writer for the caller to report.
template <class Pixel, class Sample>
bool WriteStrips(OIIO::ImageOutput& out, const ChannelLayout& layout,
                 const std::vector<int>& written,
                 const std::vector<std::unique_ptr<headless::World>>& renders,
                 OIIO::TypeDesc sample_type) {
  const int width = renders.front()->width();
  const int height = renders.front()->height();
  const std::size_t nchannels = written.size();
  std::vector<Sample> strip(static_cast<std::size_t>(kStripRows) * width * nchannels);
  for (int y = 0; y < height; y += kStripRows) {
    const int rows = std::min(kStripRows, height - y);
    for (std::size_t c = 0; c < nchannels; ++c) {
      // written[c] leads to the source, and the source to the render and slot. A grey plate's
      // single channel is thus read from the red slot of render 0.
      const ChannelLayout::Source source = layout.sources[static_cast<std::size_t>(written[c])];
      const headless::World& world = *renders[static_cast<std::size_t>(source.pass)];
      for (int r = 0; r < rows; ++r) {
        const Pixel* row = world.row<Pixel>(y + r);
        // Starts at channel c of row r and then steps by nchannels. With width 4 and 3 channels,
        // row 1, x 2, channel 1 lands at 1*4*3 + 1 + 2*3 = 19.
        Sample* out_row = strip.data() + static_cast<std::size_t>(r) * width * nchannels + c;
        for (int x = 0; x < width; ++x) {
          out_row[static_cast<std::size_t>(x) * nchannels] =
              FileSampleOf<Sample>(SlotOf(row[x], source.slot));
        }
      }
    }
    // The loop counts from 0 while the writer counts from the data window's top, so the origin is
    // added: 100 rows at y -8 go out as -8 to 56 and 56 to 92.
    if (!out.write_scanlines(out.spec().y + y, out.spec().y + y + rows, 0, sample_type,
                             strip.data())) {
      return false;
    }
  }
  return true;
}

template <class Pixel>
bool WriteRenders(OIIO::ImageOutput& out, const PlateOutputPlan& plan, const ChannelLayout& layout,
                  const std::vector<int>& written,
                  const std::vector<std::unique_ptr<headless::World>>& renders) {
  // Integer files get their samples from here, rounded once; the writer converts floats to
  // half or to each channel's own type.
  if (!plan.plate_channel_types && plan.type == StoredType::kUint8) {
    return WriteStrips<Pixel, std::uint8_t>(out, layout, written, renders, OIIO::TypeDesc::UINT8);
  }
  if (!plan.plate_channel_types && plan.type == StoredType::kUint16) {
    return WriteStrips<Pixel, std::uint16_t>(out, layout, written, renders, OIIO::TypeDesc::UINT16);
  }
  return WriteStrips<Pixel, float>(out, layout, written, renders, OIIO::TypeDesc::FLOAT);
}

// Warns, once before any frame, of the windows the output's format cannot store.
void WarnOfLostWindows(const std::string& path, const std::string& writer, const PixelWindow& data,
                       const PixelWindow& display) {
  // The trial file behind this has the data window's full size, unlike the one-pixel probes, so it
  // is made once, after a type has been accepted.
  if (const auto lost = LostWindows(path, data, display)) {
    PrintLine("warning", path + ": " + FormatName(writer) +
                             " files do not store the map's windows: " + *lost +
                             "; OpenEXR stores them");
  }
}

}  // namespace

// Returns with the first type the writer keeps, or throws if there is none. Notes and warnings
// wait until a type is accepted, so a plan that fails for its type prints none of them.
PlateOutputPlan PlanPlateOutput(const std::string& path, const PlateHeader& plate,
                                const ChannelLayout& layout, std::optional<StoredType> type,
                                const std::string& compression, const PixelWindow& map_data,
                                const PixelWindow& map_display) {
  const auto writer = CreateWriter(path);
  const std::string writer_name = writer->format_name();
  PlateOutputPlan plan;
  plan.compression = compression;
  // Decided before the first probe, since the written channels, and with them the trial header,
  // depend on it.
  plan.drop_alpha = layout.alpha >= 0 && !writer->supports("alpha");
  const StoredType plate_type = StoredTypeOf(plate.spec.format);
  const bool same_format = writer_name == plate.format_name;
  const PixelWindow one{0, 0, 1, 1};
  // OpenEXR can store each channel in its own type, such as half colour beside a float Z. Going
  // from OpenEXR to OpenEXR without a requested type keeps them all, so there is nothing to widen
  // and a single probe is enough.
  if (!type && same_format && writer_name == "openexr" && !plate.spec.channelformats.empty()) {
    plan.type = plate_type;
    plan.plate_channel_types = true;
    plan.plate_bits = true;
    Probe(path, PlateFileSpec(plate, layout, plan, one, one));
    WarnOfLostWindows(path, writer_name, map_data, map_display);
    return plan;
  }
  // A requested type is the sole candidate, with no fallback. Otherwise a uint8 plate tries uint8,
  // then uint16, then float, moving on each time the writer settles on another type.
  const std::vector<StoredType> candidates =
      type ? std::vector<StoredType>{*type} : TypesHolding(plate_type);
  // Serves the error messages only. They are reached when every candidate has failed, and by then
  // this holds what the last one would have been stored as.
  StoredType last_stored = plate_type;
  for (const StoredType candidate : candidates) {
    plan.type = candidate;
    // Worked out for each candidate, because the plate's bits per sample no longer fit once the
    // type is widened or the format differs.
    plan.plate_bits = !type && same_format && candidate == plate_type;
    const OIIO::ImageSpec settled = Probe(path, PlateFileSpec(plate, layout, plan, one, one));
    // An opened file is not proof enough: accepting a substituted type here would quantise or clip
    // the plate without a word.
    if (settled.format != TypeDescOf(candidate)) {
      last_stored = StoredTypeOf(settled.format);
      continue;
    }
    if (plan.drop_alpha) {
      PrintLine("note",
                path + ": " + FormatName(writer_name) + " files store no alpha; leaving it out");
    }
    // Needed only for half and float plates sent to an integer type, as an integer plate's values
    // already lie within 0-1.
    if (type && IsInteger(*type) && !IsInteger(plate_type)) {
      PrintLine("note", path + ": --type " + StoredTypeName(*type) + " stores the plate's " +
                            DescribeType(TypeDescOf(plate_type)) + " values clipped to 0-1");
    }
    WarnOfLostWindows(path, writer_name, map_data, map_display);
    return plan;
  }
  // Three causes, three remedies: a requested type that is not kept, an integer plate that no
  // candidate could hold, and last a half or float plate, where clipping is a choice left to the
  // user.
  if (type) {
    throw RunError(path + ": " + FormatName(writer_name) + " files cannot store " +
                   DescribeType(TypeDescOf(*type)) + " pixels (they would hold " +
                   DescribeType(TypeDescOf(last_stored)) +
                   "); choose another --type or file format");
  }
  if (IsInteger(plate_type)) {
    throw RunError(path + ": " + FormatName(writer_name) + " files cannot store the plate's " +
                   DescribeType(TypeDescOf(plate_type)) + " values (they would hold " +
                   DescribeType(TypeDescOf(last_stored)) +
                   "); choose --type or another file format");
  }
  throw RunError(path + ": " + FormatName(writer_name) + " files cannot hold the plate's " +
                 DescribeType(TypeDescOf(plate_type)) +
                 " values without clipping them to 0-1; choose a format that stores floats "
                 "(OpenEXR, TIFF) or --type uint8 or uint16 to clip");
}

bool WritePlate(const std::string& path, const PlateOutputPlan& plan, const PlateHeader& plate,
                const ChannelLayout& layout,
                const std::vector<std::unique_ptr<headless::World>>& renders,
                const PixelWindow& map_data, const PixelWindow& map_display,
                const std::optional<FileStamp>& expected) {
  // Declared before the writer, so that it is destroyed after it when an error is thrown.
  AtomicFile file(path);
  const auto out = CreateWriter(path);
  const OIIO::ImageSpec spec = PlateFileSpec(plate, layout, plan, map_data, map_display);
  // The writer is chosen by the final name; the bytes go to the temporary file beside it.
  if (!out->open(file.temp_path(), spec)) {
    throw RunError(path + ": cannot write: " + OneLine(out->geterror()));
  }
  // The same selection that PlateFileSpec makes for the header; the two must agree, or samples
  // would land under the wrong channel names.
  const std::vector<int> written = WrittenChannels(layout, plan.drop_alpha);
  bool done = false;
  // The first render's depth picks the pixel type for all of them, so a render of another depth
  // would be read with the wrong layout.
  switch (renders.front()->depth()) {
    case headless::Depth::k8:
      done = WriteRenders<PF_Pixel>(*out, plan, layout, written, renders);
      break;
    case headless::Depth::k16:
      done = WriteRenders<PF_Pixel16>(*out, plan, layout, written, renders);
      break;
    case headless::Depth::k32:
      done = WriteRenders<PF_PixelFloat>(*out, plan, layout, written, renders);
      break;
  }
  // A failed write skips the close, so the message gives the write's own error. The close is
  // checked too, since a writer may store data or fail only then, and it must come before the
  // commit.
  if (!done || !out->close()) {
    throw RunError(path + ": cannot write: " + OneLine(out->geterror()));
  }
  // With a stamp, the outcome of CommitOver is passed on, so the caller has to handle false as
  // well as an exception; without one, the result is true whenever Commit returns.
  if (expected) return file.CommitOver(*expected);
  file.Commit();
  return true;
}

}  // namespace pelliwog
