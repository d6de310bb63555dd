/*
 * Writes worlds to image files and checks beforehand that a path, compression and pixel type will
 * work. WorldFileSpec is shared by the check and the writing, so the one-pixel probe in
 * CheckOutputFormat meets the same format decisions as the real image. WriteImage converts strips
 * of rows to the file's channel order and sends them to a temporary file, which takes the final
 * name on Commit. The checks are meant to run before any rendering, as they need no pixels.
 */
#include "files/OutputFiles.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "common/Errors.h"
#include "common/Stderr.h"
#include "common/ValueParsers.h"
#include "files/AtomicWrite.h"
#include "files/DepthConversion.h"
#include "files/OutputLocation.h"
#include "files/StoredTypes.h"
#include "files/Writers.h"

namespace pelliwog {

namespace {

constexpr int kStripRows = 64;

// The compressions --compression offers, by writer.
const std::map<std::string, std::vector<std::string>> kCompressions = {
    {"openexr", {"none", "rle", "zips", "zip", "piz", "pxr24", "b44", "b44a", "dwaa", "dwab"}},
    {"tiff", {"none", "lzw", "zip", "packbits"}}};

// What the tool writes: RGBA, or RGB where the format has no alpha, values as they are.
OIIO::ImageSpec WorldFileSpec(const OIIO::ImageOutput& out, int width, int height,
                              headless::Depth depth, const OutputOptions& options) {
  const int channels = out.supports("alpha") ? 4 : 3;
  // Half applies to float worlds alone; at 8 or 16 bits the flag has no effect.
  const bool half = options.half && depth == headless::Depth::k32;
  OIIO::ImageSpec spec(width, height, channels,
                       half ? OIIO::TypeDesc::HALF : TypeDescOf(StoredTypeOf(depth)));
  if (!options.compression.empty()) spec.attribute("compression", options.compression);
  spec.channelnames.assign({"R", "G", "B", "A"});
  // Without alpha this drops the trailing "A", so the names match the channel count.
  spec.channelnames.resize(static_cast<std::size_t>(channels));
  spec.alpha_channel = channels == 4 ? 3 : -1;
  // Colour is written as it is, not divided by alpha on the way out.
  spec.attribute("oiio:UnassociatedAlpha", 1);
  return spec;
}

// The file's samples for one world pixel, in the file's channel order.
void StoreFile(const PF_Pixel& p, int channels, std::uint8_t* out) {
  const std::uint8_t samples[4] = {p.red, p.green, p.blue, p.alpha};
  // With three channels the copy stops before alpha, which is why alpha sits last in samples.
  std::copy(samples, samples + channels, out);
}
void StoreFile(const PF_Pixel16& p, int channels, std::uint16_t* out) {
  const std::uint16_t samples[4] = {File16FromWorld16(p.red), File16FromWorld16(p.green),
                                    File16FromWorld16(p.blue), File16FromWorld16(p.alpha)};
  std::copy(samples, samples + channels, out);
}
void StoreFile(const PF_PixelFloat& p, int channels, float* out) {
  const float samples[4] = {p.red, p.green, p.blue, p.alpha};
  std::copy(samples, samples + channels, out);
}

template <class Pixel, class Sample>
bool WritePixels(OIIO::ImageOutput& out, const headless::World& world, int channels) {
  // Samples go in as the world's type; the writer converts them to the file's (half floats).
  const int width = world.width();
  // Sized for a full strip and reused; a shorter last strip fills just its front part.
  std::vector<Sample> strip(static_cast<std::size_t>(kStripRows) * width * channels);
  for (int y = 0; y < world.height(); y += kStripRows) {
    const int rows = std::min(kStripRows, world.height() - y);
    Sample* sample = strip.data();
    for (int r = 0; r < rows; ++r) {
      const Pixel* row = world.row<Pixel>(y + r);
      // The pointer carries on from row to row, so the samples are packed as write_scanlines
      // expects when no strides are given.
      for (int x = 0; x < width; ++x, sample += channels) StoreFile(row[x], channels, sample);
    }
    if (!out.write_scanlines(y, y + rows, 0, TypeDescOf(StoredTypeOf(world.depth())), strip.data()))
      return false;
  }
  return true;
}

}  // namespace

void CheckCompression(const std::string& path, const std::string& compression) {
  // The lookup goes by the writer's format name, not the file's extension, so different extensions
  // of one format share a list.
  const auto known = kCompressions.find(CreateWriter(path)->format_name());
  if (known == kCompressions.end()) {
    throw UsageError("--compression applies to OpenEXR and TIFF outputs, not to " + path);
  }
  ParseChoice("--compression", compression, known->second);
}

std::string CompressionLike(const std::string& path, const ImageInfo& input) {
  // Compression names belong to a format: an OpenEXR input with "piz" passes it on to an OpenEXR
  // output, while a TIFF output gets an empty string and no compression attribute is set.
  return CreateWriter(path)->format_name() == input.format_name ? input.compression : "";
}

void CheckOutputPath(const std::string& path, bool overwrite, const char* remedy) {
  CheckOutputLocation(path);
  CreateWriter(path);
  std::error_code ignored;
  // With overwrite set, the file system is not asked at all. A failing query counts as no file.
  if (!overwrite && std::filesystem::exists(path, ignored)) {
    throw RunError(path + ": file exists (" + remedy + ")");
  }
}

void CheckOutputFormat(const std::string& path, headless::Depth depth,
                       const OutputOptions& options) {
  const auto out = CreateWriter(path);
  const OIIO::ImageSpec spec = WorldFileSpec(*out, 1, 1, depth, options);
  // The probe is not committed, so the trial pixel does not take the place of a file at `path`.
  const AtomicFile probe(path);
  if (!out->open(probe.temp_path(), spec)) {
    throw RunError(path + ": cannot write: " + OneLine(out->geterror()));
  }
  // Read after open, because opening may change the writer's copy of the spec while the local one
  // keeps the request. If float was asked for and the writer settled on 8 bits, the comparison
  // below sees FLOAT against UINT8 and throws.
  const OIIO::TypeDesc stored = out->spec().format;
  // A writer that cannot store the type switches to another one on opening.
  const std::vector<float> pixel(static_cast<std::size_t>(spec.nchannels), 0.0f);
  out->write_image(OIIO::TypeDesc::FLOAT, pixel.data());
  out->close();
  if (stored != spec.format) {
    throw RunError(path + ": " + FormatName(out->format_name()) + " files cannot store " +
                   DescribeType(spec.format) + " pixels (they would hold " + DescribeType(stored) +
                   "); choose another --depth or file format");
  }
  if (spec.alpha_channel < 0) {
    PrintLine("note", path + ": " + FormatName(out->format_name()) +
                          " files store no alpha; writing RGB only");
  }
}

void WriteImage(const headless::World& world, const std::string& path,
                const OutputOptions& options) {
  // Declared before the writer, so that on an exception the writer is destroyed first and has let
  // go of the temporary file by the time AtomicFile's destructor runs.
  AtomicFile file(path);
  const auto out = CreateWriter(path);
  const OIIO::ImageSpec spec =
      WorldFileSpec(*out, world.width(), world.height(), world.depth(), options);
  // The writer is chosen by the final name; the bytes go to the temporary file beside it.
  if (!out->open(file.temp_path(), spec)) {
    throw RunError(path + ": cannot write: " + OneLine(out->geterror()));
  }
  bool written = false;
  switch (world.depth()) {
    case headless::Depth::k8:
      written = WritePixels<PF_Pixel, std::uint8_t>(*out, world, spec.nchannels);
      break;
    case headless::Depth::k16:
      written = WritePixels<PF_Pixel16, std::uint16_t>(*out, world, spec.nchannels);
      break;
    case headless::Depth::k32:
      written = WritePixels<PF_PixelFloat, float>(*out, world, spec.nchannels);
      break;
  }
  // Closing can still write buffered data, so its result counts as much as that of the pixels.
  // After a failed write, close is skipped and the error raised at once.
  if (!written || !out->close()) {
    throw RunError(path + ": cannot write: " + OneLine(out->geterror()));
  }
  // Must come last: the file is complete once close has succeeded, and each earlier failure leaves
  // by an exception without committing.
  file.Commit();
}

}  // namespace pelliwog
