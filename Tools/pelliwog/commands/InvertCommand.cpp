// pelliwog invert: the map that undoes an ST map (undistort <-> redistort).
#include <algorithm>
#include <cstdio>

#include "commands/Commands.h"
#include "common/Errors.h"
#include "common/MemoryBudget.h"
#include "common/Stderr.h"
#include "files/ImageMemory.h"
#include "files/MapFiles.h"
#include "files/OutputFiles.h"
#include "maps/MapInspection.h"
#include "maps/MapInversion.h"
#include "options/InvertJob.h"

namespace pelliwog {

const char kInvertHelp[] =
    "usage: pelliwog invert MAP -o INVERSE [--size WxH] [--fill] [--type T] [-y]\n"
    "\n"
    "Writes the inverse of the ST map MAP: rendering through MAP and then through INVERSE\n"
    "gives back the image (an undistort map from a redistort map, or the other way round).\n"
    "MAP takes each of its pixels to a point of the image it reads; INVERSE takes each pixel of\n"
    "that image back. Between MAP's pixel centres the map is taken as linear over the two\n"
    "triangles of each square of four neighbouring centres, and continued to the frame's edge\n"
    "half a pixel beyond the outermost ones; each triangle is drawn into INVERSE's pixels, so\n"
    "the time taken grows in proportion to the number of pixels.\n"
    "\n"
    "INVERSE has alpha 1 where it has a value and alpha 0 where no triangle covers a pixel\n"
    "(outside MAP's image of its frame, or beside a MAP pixel whose s or t is not finite or\n"
    "whose alpha is 0) and where MAP folds over itself (a pixel reached twice, or by a\n"
    "triangle turned over). A MAP one pixel wide or high has no inverse. The run ends with the\n"
    "share of pixels covered and how well INVERSE undoes MAP: for each covered pixel, the\n"
    "distance between its centre and where MAP, sampled bilinearly, takes INVERSE's value as\n"
    "the file stores it.\n"
    "\n"
    "  -o, --output OUT   the inverse; its extension chooses the file format\n"
    "  --size WxH         INVERSE's size: the size of the image MAP reads; default: MAP's own\n"
    "  --fill             give the empty pixels the mean of their nearest neighbours with a\n"
    "                     value, ring by ring; their alpha stays 0\n"
    "  --type T           float (default), half or uint16, as for convert\n"
    "  -y, --overwrite    replace an existing INVERSE\n";

namespace {

// A whole of 0 gives "0.00%" instead of a division by zero. Multiplying by 100.0 first makes the
// division a floating-point one: 1 of 3 gives "33.33%".
std::string Share(std::size_t part, std::size_t whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", whole == 0 ? 0.0 : 100.0 * part / whole);
  return text;
}

int Invert(const InvertJob& job) {
  // Both output checks come before the map is opened, so a name or type that is refused costs no
  // reading or inverting.
  CheckOutputPath(job.output, job.overwrite);
  CheckMapOutput(job.output, job.type);

  const ImageInfo info = ReadImageInfo(job.map);
  const ImageSize forward_size{info.width, info.height};
  // The inverse has one pixel for each pixel of the image MAP reads, so its size is that image's
  // and not MAP's. For a 960x540 map over a 1920x1080 image, --size 1920x1080 is needed.
  const ImageSize inverse_size = job.size.value_or(forward_size);
  // The map read, then the map with the inverse and its scratch, or with the inverse written.
  const std::uint64_t needed =
      std::max(MapReadBytes(forward_size),
               StMapBytes(forward_size) +
                   std::max(InversionBytes(inverse_size),
                            StMapBytes(inverse_size) + MapWriteBytes(inverse_size, job.type)));
  // Stages that do not overlap are compared, not added, while the forward map counts in all that
  // follow its reading. If reading takes 5 units, the forward map 2, the inversion 6, and the
  // inverse with its writing 3 + 2, the need is max(5, 2 + max(6, 5)) = 8.
  CheckMemory("invert",
              "a " + SizeText(inverse_size) + " inverse of a " + SizeText(forward_size) + " map",
              needed);

  const StMap forward = ReadMap(job.map);
  Inversion inverse = InvertMap(forward, inverse_size);
  // Measured on the values the file will hold, which the type may round or clamp.
  const RoundTrip trip = MeasureRoundTrip(forward, AsStored(inverse.map, job.type));
  // Filling waits until the round trip has been measured, so invented values do not affect its
  // figures. It is handed the map alone, so the covered and folded counts still describe what
  // InvertMap found.
  if (job.fill) FillHoles(inverse.map);
  const std::size_t clamped = WriteMap(inverse.map, job.output, job.type);

  const std::size_t pixels = inverse.map.pixel_count();
  // A fold is reported but does not fail the run: the file is already written and the exit code
  // stays kExitOk.
  if (inverse.folded > 0) {
    PrintLine("warning", job.output + ": " + job.map +
                             " folds over itself: " + std::to_string(inverse.folded) + " pixels (" +
                             Share(inverse.folded, pixels) +
                             ") have no single inverse and alpha 0");
  }
  // The last size is that of the image the inverse reads. That image is what rendering through MAP
  // produces, so it has MAP's size: the two maps swap roles here.
  WarnAboutMap(job.output, inverse.map, job.type, {forward.width, forward.height}, clamped);
  // With --fill the covered count still leaves out the filled pixels, in line with their alpha of
  // 0.
  std::printf(
      "wrote %s (%dx%d, %s): %zu of %zu pixels covered (%s); round trip over them: largest "
      "%.2g px, median %.2g px\n",
      job.output.c_str(), inverse.map.width, inverse.map.height, StoredTypeName(job.type),
      inverse.covered, pixels, Share(inverse.covered, pixels).c_str(), trip.max_px, trip.median_px);
  return kExitOk;
}

}  // namespace

int RunInvert(const std::vector<std::string>& args) { return Invert(ParseInvertJob(args)); }

}  // namespace pelliwog
