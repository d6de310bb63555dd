// pelliwog blank: the identity ST map, written by the effect's blank mode.
#include <cstdio>

#include "commands/Commands.h"
#include "commands/EffectParams.h"
#include "commands/EffectSession.h"
#include "common/Errors.h"
#include "common/MemoryBudget.h"
#include "common/Stderr.h"
#include "files/ImageFiles.h"
#include "files/ImageMemory.h"
#include "files/OutputFiles.h"
#include "files/StoredTypes.h"
#include "maps/MapInspection.h"
#include "options/BlankJob.h"

namespace pelliwog {

const char kBlankHelp[] =
    "usage: pelliwog blank (--size WxH | --like FILE) -o OUT [options]\n"
    "\n"
    "Writes the identity ST map, in which every pixel holds the normalised position of its own\n"
    "centre (green counted from the bottom), through the effect's \"Create blank ST Map\" mode.\n"
    "Warns, as inspect does, when the depth keeps positions only to more than 1/8 pixel at this\n"
    "size (8 bits at 1920 wide: 7.5 pixels).\n"
    "\n"
    "  --size WxH         the map's size, e.g. 1920x1080\n"
    "  --like FILE        the size (and default depth) of FILE\n"
    "  -o, --output OUT   the map; its extension chooses the file format\n"
    "  --depth 8|16|32    default: FILE's depth with --like, else 32\n"
    "  --threads N        render threads (and file threads); default: one per core\n"
    "  -y, --overwrite    replace an existing OUT\n"
    "  --module PATH      effect module; default $PELLIWOG_MODULE, else Pelliwog.so beside\n"
    "                     this program\n";

namespace {

// Warns, as inspect would of the map written, when the depth cannot hold the identity's
// positions finer than 1/8 px at this size.
void WarnAboutStep(const std::string& path, ImageSize size, headless::Depth depth) {
  const StoredType type = StoredTypeOf(depth);
  // The identity's largest values, at the last column and the top row.
  const double s_largest = (size.width - 0.5) / size.width;
  const double t_largest = (size.height - 0.5) / size.height;
  if (const auto warning = StepWarning(StepPx(type, s_largest, t_largest, size), type)) {
    PrintLine("warning", path + ": " + *warning);
  }
}

int Blank(const BlankJob& job) {
  UseFileThreads(job.threads);
  ImageSize size;
  std::optional<headless::Depth> depth = job.depth;
  if (job.like) {
    const ImageInfo info = ReadImageInfo(*job.like);
    size = ImageSize{info.width, info.height};
    if (!depth) depth = info.natural_depth;
  } else {
    size = *job.size;
  }
  if (!depth) depth = headless::Depth::k32;
  CheckOutputPath(job.output, job.overwrite);
  CheckOutputFormat(job.output, *depth);
  // The map world the effect reads its size from, and the world it writes.
  CheckMemory("blank", "a " + SizeText(size) + " map", 2 * WorldBytes(size, *depth));

  EffectSession effect(ModulePath(job.module), job.threads);
  // The blank mode reads only the map world's size, never its pixels.
  headless::World map(size.width, size.height, *depth);
  WriteImage(*effect.Render(BlankParams(), map, nullptr, "rendering the blank map"), job.output);
  WarnAboutStep(job.output, size, *depth);
  std::printf("wrote %s (%dx%d, %d-bit)\n", job.output.c_str(), size.width, size.height,
              static_cast<int>(*depth));
  return kExitOk;
}

}  // namespace

int RunBlank(const std::vector<std::string>& args) { return Blank(ParseBlankJob(args)); }

}  // namespace pelliwog
