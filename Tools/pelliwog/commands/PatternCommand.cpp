// pelliwog pattern: the tool's own test chart, to have something detailed to distort.
#include <cstdio>

#include "commands/Commands.h"
#include "common/Errors.h"
#include "common/MemoryBudget.h"
#include "files/DepthConversion.h"
#include "files/ImageMemory.h"
#include "files/OutputFiles.h"
#include "maps/TestPattern.h"
#include "options/PatternJob.h"

namespace pelliwog {

const char kPatternHelp[] =
    "usage: pelliwog pattern --size WxH -o OUT [--depth 8|16|32] [-y]\n"
    "\n"
    "Writes a text-free test chart made by the tool (not the effect): a checkerboard with a\n"
    "one-pixel grid, a hue sweep, red, green, blue and grey ramps, a Siemens star, a zone plate\n"
    "and groups of one to four pixel lines, laid out in proportion to the size.\n"
    "\n"
    "  --size WxH         the chart's size\n"
    "  -o, --output OUT   the chart; its extension chooses the file format\n"
    "  --depth 8|16|32    default 32 (float)\n"
    "  -y, --overwrite    replace an existing OUT\n";

namespace {

// Pixel, to_channel and the world's depth must agree, since the rows are accessed as Pixel. Each
// colour is computed in the same normalised form whatever the depth and converted last, so the
// chart's design does not depend on the depth.
template <class Pixel, class ToChannel>
void Fill(headless::World* world, ToChannel to_channel) {
  for (int y = 0; y < world->height(); ++y) {
    Pixel* row = world->row<Pixel>(y);
    for (int x = 0; x < world->width(); ++x) {
      // The full size goes in with the position, which lets the chart be laid out in proportion to
      // it.
      const Rgba colour = TestPatternPixel(x, y, world->width(), world->height());
      row[x].alpha = to_channel(colour.alpha);
      row[x].red = to_channel(colour.red);
      row[x].green = to_channel(colour.green);
      row[x].blue = to_channel(colour.blue);
    }
  }
}

int Pattern(const PatternJob& job) {
  CheckOutputPath(job.output, job.overwrite);
  CheckOutputFormat(job.output, job.depth);
  // The check has to come before the chart is constructed on the next line, as that is where its
  // pixels are allocated.
  CheckMemory("pattern", "a " + SizeText(job.size) + " chart", WorldBytes(job.size, job.depth));

  headless::World chart(job.size.width, job.size.height, job.depth);
  // Each case pairs a pixel type with the converter for its channel range; a new depth needs both.
  switch (job.depth) {
    case headless::Depth::k8:
      Fill<PF_Pixel>(&chart, World8FromNormalised);
      break;
    case headless::Depth::k16:
      Fill<PF_Pixel16>(&chart, World16FromNormalised);
      break;
    case headless::Depth::k32:
      Fill<PF_PixelFloat>(&chart, World32FromNormalised);
      break;
  }
  WriteImage(chart, job.output);
  // The depth printed is the enumerator's own numeric value, so the enumerators have to equal
  // their bit counts for this line to read right.
  std::printf("wrote %s (%dx%d, %d-bit)\n", job.output.c_str(), job.size.width, job.size.height,
              static_cast<int>(job.depth));
  return kExitOk;
}

}  // namespace

int RunPattern(const std::vector<std::string>& args) { return Pattern(ParsePatternJob(args)); }

}  // namespace pelliwog
