// pelliwog convert: an ST map from another convention to the effect's, or back to pixels.
#include <cstdio>

#include "commands/Commands.h"
#include "common/Errors.h"
#include "common/MemoryBudget.h"
#include "files/ImageMemory.h"
#include "files/MapFiles.h"
#include "files/OutputFiles.h"
#include "maps/MapConversion.h"
#include "maps/MapInspection.h"
#include "options/ConvertJob.h"

namespace pelliwog {

// Turns a map file, or one or two files of pixel coordinates, into another map file without
// loading the effect module. Whatever the input's convention, it first becomes an StMap; the
// requested corrections then edit that map in place, and it leaves either as pixel coordinates or
// as s and t in the chosen type. The size of the image the map reads scales the values only, and
// is separate from the map's own size.
const char kConvertHelp[] =
    "usage: pelliwog convert MAP -o OUT [--flip-t] [--from-corners] [--type T] [options]\n"
    "       pelliwog convert --from-pixels PIXELS -o OUT [--flip-t] [--type T] [options]\n"
    "       pelliwog convert --from-pixels X_FILE Y_FILE -o OUT [--flip-t] [--type T] [options]\n"
    "       pelliwog convert MAP --to-pixels -o OUT [options]\n"
    "\n"
    "Rewrites a map in the convention the effect reads: s = red across from the left, t =\n"
    "green up from the bottom, the centre of input column i at s = (i + 0.5) / W and of row j\n"
    "(counted from the bottom) at t = (j + 0.5) / H, W and H the size of the image the map\n"
    "reads. Each value is computed in double precision:\n"
    "  --flip-t           t' = 1 - t: for maps whose t = 0 is the top row\n"
    "  --from-corners     s' = (s (W - 1) + 0.5) / W, t' = (t (H - 1) + 0.5) / H: for maps made\n"
    "                     as x / (W - 1), which reach 0 and 1 at the outermost pixel centres\n"
    "  --from-pixels      s = (X + 0.5) / W, t = 1 - (Y + 0.5) / H: for maps of absolute pixel\n"
    "                     coordinates, origin top-left, the centre of column i at X = i (as\n"
    "                     OpenCV's remap maps): X in red and Y in green of one file, or the\n"
    "                     first channel of X_FILE and of Y_FILE\n"
    "  --to-pixels        X = s W - 0.5, Y = (1 - t) H - 0.5: the other way, X in red and Y in\n"
    "                     green of a 32-bit float file\n"
    "--flip-t applies after --from-corners or --from-pixels and before --to-pixels.\n"
    "\n"
    "  -o, --output OUT   the converted map; its extension chooses the file format\n"
    "  --type T           float (default), half or uint16 (0 to 1, values outside clamped):\n"
    "                     warns, as inspect does, when the type's step exceeds 1/8 pixel\n"
    "  --size WxH         the size of the image the map reads; default: the map's own\n"
    "  -y, --overwrite    replace an existing OUT\n"
    "\n"
    "Alpha is kept (1 where the file has none) and blue written as 0.\n";

namespace {

int Convert(const ConvertJob& job) {
  // The output is checked before any input is opened, so a refused path or format costs no
  // reading.
  CheckOutputPath(job.output, job.overwrite);
  CheckMapOutput(job.output, job.type);
  // At most a map's planes while a second file is read, or while they become pixel coordinates
  // and are written.
  const ImageInfo info = ReadImageInfo(job.inputs[0]);
  const ImageSize map_size{info.width, info.height};
  CheckMemory("convert", "a " + SizeText(map_size) + " map",
              StMapBytes(map_size) + MapReadBytes(map_size));

  StMap map;
  if (job.from_pixels) {
    const PixelMap pixels = job.inputs.size() == 2 ? ReadPixelMap(job.inputs[0], job.inputs[1])
                                                   : ReadPixelMap(job.inputs[0]);
    // Without --size the coordinates are taken to address an image as large as the map: X = 959.5
    // at width 1920 gives s = 960 / 1920 = 0.5.
    map = StFromPixels(pixels, job.size.value_or(ImageSize{pixels.width, pixels.height}));
  } else {
    map = ReadMap(job.inputs[0]);
  }
  const ImageSize input = job.size.value_or(ImageSize{map.width, map.height});
  // Both corrections must come before PixelsFromSt, whose formula expects pixel centres and t
  // counted from the bottom. The size matters here: s = 1 becomes 1919.5 / 1920 for a 1920-wide
  // image, but 959.5 / 960 for a 960-wide one.
  if (job.from_corners) CentresFromCorners(map, input);
  if (job.flip_t) FlipT(map);

  if (job.to_pixels) {
    // Pixel coordinates are written as 32-bit floats whatever --type says, so this branch returns
    // before the clamping and the precision warning below.
    WritePixelMap(PixelsFromSt(map, input), job.output);
    std::printf("wrote %s (%dx%d, pixel coordinates, 32-bit float)\n", job.output.c_str(),
                map.width, map.height);
    return kExitOk;
  }
  // The warning follows the write because the count of clamped values is known only then.
  const std::size_t clamped = WriteMap(map, job.output, job.type);
  WarnAboutMap(job.output, map, job.type, input, clamped);
  std::printf("wrote %s (%dx%d, %s)\n", job.output.c_str(), map.width, map.height,
              StoredTypeName(job.type));
  return kExitOk;
}

}  // namespace

int RunConvert(const std::vector<std::string>& args) { return Convert(ParseConvertJob(args)); }

}  // namespace pelliwog
