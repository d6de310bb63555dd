// pelliwog lensmap: a float ST map of a Brown-Conrady lens, computed by the tool itself.
#include <algorithm>
#include <cstdio>

#include "commands/Commands.h"
#include "common/Errors.h"
#include "common/MemoryBudget.h"
#include "files/ImageMemory.h"
#include "files/MapFiles.h"
#include "files/OutputFiles.h"
#include "maps/LensModel.h"
#include "options/LensmapJob.h"

namespace pelliwog {

const char kLensmapHelp[] =
    "usage: pelliwog lensmap --size WxH --k1 K1 [--k2 K2] [--p1 P1] [--p2 P2] [--undistort]\n"
    "                        -o OUT [-y]\n"
    "\n"
    "Writes a 32-bit float ST map (alpha 1) of the Brown-Conrady lens model, computed in double\n"
    "precision. Coordinates are normalised about the image centre with the half diagonal as\n"
    "unit, so the corners lie at radius 1; with r^2 = x^2 + y^2 (y counted downwards):\n"
    "  x' = x (1 + k1 r^2 + k2 r^4) + 2 p1 x y + p2 (r^2 + 2 x^2)\n"
    "  y' = y (1 + k1 r^2 + k2 r^4) + p1 (r^2 + 2 y^2) + 2 p2 x y\n"
    "The model takes a point of the distorted image to the undistorted one, so positive k1 is\n"
    "barrel distortion. The map holds the model of each pixel centre (distort), or with\n"
    "--undistort its inverse, found by Newton's method; rendering through one map and then the\n"
    "other gives back the image. All coefficients 0 give the identity map. Map values use the\n"
    "half-pixel convention: red (x + 0.5) / W, green 1 - (y + 0.5) / H.\n"
    "\n"
    "  --size WxH         the map's size\n"
    "  --k1, --k2         radial coefficients (--k1 is required; the others default to 0)\n"
    "  --p1, --p2         tangential coefficients\n"
    "  --undistort        write the inverse map; an error where the model has no inverse\n"
    "  -o, --output OUT   the map, in a format that stores float (e.g. .exr, .tif)\n"
    "  -y, --overwrite    replace an existing OUT\n";

namespace {

int Lensmap(const LensmapJob& job) {
  CheckOutputPath(job.output, job.overwrite);
  // The type is fixed to float, so a file format that cannot store it is refused before the map is
  // computed.
  CheckMapOutput(job.output, StoredType::kFloat);
  // The map stays in memory while it is written, so the two amounts are added.
  CheckMemory("lensmap", "a " + SizeText(job.size) + " map",
              StMapBytes(job.size) + MapWriteBytes(job.size, StoredType::kFloat));

  const StMap map = LensMap(job.lens, job.undistort, job.size.width, job.size.height);
  // An alpha of exactly 0 marks a pixel for which the model has no inverse, hence the exact
  // comparison.
  const auto without_inverse = std::count(map.alpha.begin(), map.alpha.end(), 0.0f);
  // One such pixel is enough to fail the run. This comes before WriteMap, so a map with holes does
  // not reach the output file.
  if (without_inverse > 0) {
    throw RunError("lensmap: the lens model has no inverse at " + std::to_string(without_inverse) +
                   " of " + std::to_string(map.pixel_count()) +
                   " pixels (it folds the image over); use smaller coefficients");
  }
  WriteMap(map, job.output, StoredType::kFloat);
  std::printf("wrote %s (%dx%d, 32-bit float)\n", job.output.c_str(), job.size.width,
              job.size.height);
  return kExitOk;
}

}  // namespace

int RunLensmap(const std::vector<std::string>& args) { return Lensmap(ParseLensmapJob(args)); }

}  // namespace pelliwog
