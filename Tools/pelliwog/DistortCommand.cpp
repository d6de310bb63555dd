// pelliwog distort: one frame or a sequence redrawn through an ST map by the effect.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "Commands.h"
#include "CommonOptions.h"
#include "EffectSession.h"
#include "Errors.h"
#include "ImageFiles.h"
#include "OutputFiles.h"
#include "Progress.h"
#include "Sequence.h"
#include "ValueParsers.h"

namespace pelliwog {

// Turns the command line into a job, checks the files it names, then reads, renders and writes one
// frame at a time. Checks run from cheap to costly, so a usage mistake, a missing input or an
// unwritable format stops the run before the effect module is loaded. One depth, taken from
// --depth or from the first map, governs both inputs and the render for the whole run. Progress
// and notes go to stderr, leaving stdout for the closing timing line.
const char kDistortHelp[] =
    "usage: pelliwog distort --map MAP --input IN -o OUT [options]\n"
    "\n"
    "Redraws IN through the ST map MAP with the effect module, as the host would, and writes\n"
    "OUT at the map's size.\n"
    "\n"
    "  --map MAP          ST or UV map: red is across from the left, green up from the bottom\n"
    "  --input IN         the image to redraw\n"
    "  -o, --output OUT   the result; its extension chooses the file format\n"
    "  --filter NAME      nearest, bilinear (default), bicubic or lanczos6; 8 and 16-bit\n"
    "                     depths always filter bilinearly\n"
    "  --offset half|none half (default) for ST maps, whose values address pixel centres;\n"
    "                     none for UV maps from 3D renders\n"
    "  --premultiply      multiply the result by the map's alpha\n"
    "  --depth 8|16|32    depth of the render and of OUT; default: the map file's (half and\n"
    "                     float files 32, 16-bit files 16, 8-bit files 8)\n"
    "  --threads N        render threads (and file threads); default: one per core\n"
    "  --frames A-B       render frames A to B (or one frame A). MAP, IN and OUT may hold a\n"
    "                     frame number as #### or %04d; a name without one is used for every\n"
    "                     frame. Every input frame must exist before rendering starts.\n"
    "  -y, --overwrite    replace existing output files (otherwise an error before rendering)\n"
    "  --module PATH      effect module; default $PELLIWOG_MODULE, else Pelliwog.so beside\n"
    "                     this program\n"
    "\n"
    "Files: channels are found by the names R, G, B and A (a map needs R and G; a missing\n"
    "alpha reads as full scale). 16-bit files (0-65535) meet the host's 16-bit worlds\n"
    "(0-32768) by rounding both ways. Colour is never multiplied or divided by alpha.\n"
    "Output files are written under a temporary name and renamed when complete. Progress goes\n"
    "to stderr, the closing timing line to stdout.\n";

namespace {

// Each entry gives the long name, the short alias or an empty string, and whether a value follows.
// Lookups elsewhere use the long name, so a renamed option must be changed there too.
const std::vector<OptionSpec> kOptions = {
    {"--map", "", true},          {"--input", "", true},   {"--output", "-o", true},
    {"--filter", "", true},       {"--offset", "", true},  {"--premultiply", "", false},
    {"--depth", "", true},        {"--threads", "", true}, {"--frames", "", true},
    {"--overwrite", "-y", false}, {"--module", "", true}};

constexpr A_long kModeDistort = 1;
// Must stay equal to what ParseJob produces for "bilinear": index 1 in its choice list, plus 1.
constexpr A_long kFilterBilinear = 2;

// Everything parsed from the options that stays fixed for the run. ParseJob fills it by position,
// so reordering the members means reordering that initialiser.
struct DistortJob {
  FramePattern map;
  FramePattern input;
  FramePattern output;
  FrameRange frames;
  headless::FrameParams params;
  bool overwrite = false;
};

// Decides which frames to render, and needs the three patterns in job to be set already. Rejects a
// numbered name without a range, and a range of several frames that would all land in one output
// file.
FrameRange FramesOf(const ParsedOptions& options, const DistortJob& job) {
  const bool any_pattern =
      job.map.has_frame_number() || job.input.has_frame_number() || job.output.has_frame_number();
  const auto text = options.Find("--frames");
  if (!text) {
    if (any_pattern) {
      throw UsageError("distort: --frames is needed when a file name holds a frame number");
    }
    // The default range is 0 to 0, so a run of stills passes through the frame loops exactly once;
    // the 0 reaches no file name because no pattern is present.
    return FrameRange{};
  }
  const FrameRange frames = ParseFrameRange("--frames", *text);
  // A range of 1001-1100 counts 1100 - 1001 + 1 = 100 frames and needs a numbered output. A single
  // frame may go to a plain name, and still maps or inputs are accepted for any range.
  if (frames.count() > 1 && !job.output.has_frame_number()) {
    throw UsageError("distort: --output '" + job.output.text() +
                     "' needs a frame number (#### or %04d) to hold " +
                     std::to_string(frames.count()) + " frames");
  }
  return frames;
}

DistortJob ParseJob(const ParsedOptions& options) {
  DistortJob job{FramePattern("--map", options.Required("--map")),
                 FramePattern("--input", options.Required("--input")),
                 FramePattern("--output", options.Required("--output")),
                 {},
                 {},
                 options.Has("--overwrite")};
  job.frames = FramesOf(options, job);
  job.params.mode = kModeDistort;
  // The effect's popup values count from 1, in the order of these choices.
  if (const auto filter = options.Find("--filter")) {
    // ParseChoice gives a position counted from 0, so "nearest" becomes 1 and "lanczos6" becomes
    // 4. Reordering the list would change which filter the effect runs.
    job.params.filter =
        1 + ParseChoice("--filter", *filter, {"nearest", "bilinear", "bicubic", "lanczos6"});
  }
  if (const auto offset = options.Find("--offset")) {
    job.params.offset = 1 + ParseChoice("--offset", *offset, {"half", "none"});
  }
  job.params.premultiply = options.Has("--premultiply") ? 1 : 0;
  return job;
}

// Every file the run reads must exist, and no output may be replaced without --overwrite,
// before the first frame renders.
void CheckFiles(const DistortJob& job) {
  // Passing an error code selects the overload of exists that does not throw for filesystem
  // errors.
  std::error_code ignored;
  for (int frame = job.frames.first; frame <= job.frames.last; ++frame) {
    // The first pair is spelled out to give the braced list its element type; the second can then
    // be a plain brace pair.
    for (const auto& [pattern, role] :
         {std::pair<const FramePattern*, const char*>{&job.map, "map"}, {&job.input, "input"}}) {
      const std::string path = pattern->PathFor(frame);
      if (!std::filesystem::exists(path, ignored)) {
        throw RunError(path + ": " + role +
                       (pattern->has_frame_number() ? " frame " + std::to_string(frame) : "") +
                       " is missing");
      }
    }
    // Checked for every frame, so an existing file late in the range stops the run before earlier
    // frames have been written.
    CheckOutputPath(job.output.PathFor(frame), job.overwrite);
  }
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A file read once when its name has no frame number, once per frame otherwise.
class FrameSource {
 public:
  // Keeps a reference to the pattern, so the job that owns it must outlive the source.
  FrameSource(const FramePattern& pattern, ImageRole role, headless::Depth depth)
      : pattern_(pattern), role_(role), depth_(depth) {}

  // Returns a world this object still owns. With a numbered pattern the next call replaces it, so
  // the reference must not be kept beyond the current frame.
  headless::World& At(int frame) {
    if (!world_ || pattern_.has_frame_number()) {
      // The new world is read before the old one is released, so a numbered sequence briefly holds
      // two worlds per source.
      world_ = ReadWorld(pattern_.PathFor(frame), role_, depth_);
    }
    return *world_;
  }

 private:
  const FramePattern& pattern_;
  ImageRole role_;
  headless::Depth depth_;
  std::unique_ptr<headless::World> world_;
};

}  // namespace

int RunDistort(const std::vector<std::string>& args) {
  const ParsedOptions options = ParseOptions("distort", args, kOptions);
  const DistortJob job = ParseJob(options);
  const std::optional<headless::Depth> depth_option = DepthOption(options);
  const int threads = ThreadsOption(options);
  // Comes before the map's header is read below, so a missing map is reported with its role and
  // frame.
  CheckFiles(job);
  // Without --depth only the first map is consulted: if frame 1001 is a 16-bit file, later maps
  // are also read into 16-bit worlds, whatever their own type.
  const headless::Depth depth =
      depth_option ? *depth_option : ReadImageInfo(job.map.PathFor(job.frames.first)).natural_depth;
  // Testing the first frame's path covers the folder for the whole run, since a frame number can
  // appear only in the file name.
  CheckOutputFormat(job.output.PathFor(job.frames.first), depth);
  // Asking for bilinear at 8 or 16 bits gets no note, because that is what the effect does there
  // anyway.
  if (depth != headless::Depth::k32 && job.params.filter != kFilterBilinear) {
    std::fprintf(stderr,
                 "pelliwog: note: --filter applies at --depth 32 only; at %d bits the effect "
                 "filters bilinearly\n",
                 static_cast<int>(depth));
  }
  EffectSession effect(ModulePath(options.Find("--module")), threads);

  FrameSource maps(job.map, ImageRole::kMap, depth);
  FrameSource inputs(job.input, ImageRole::kInput, depth);
  // A bar is drawn only when stderr is a terminal; redirected to a log, progress becomes one plain
  // line per frame.
  Progress progress(job.frames.count(), stderr, isatty(STDERR_FILENO) != 0);
  StageTimes times;
  for (int frame = job.frames.first; frame <= job.frames.last; ++frame) {
    auto start = std::chrono::steady_clock::now();
    headless::World& map = maps.At(frame);
    headless::World& input = inputs.At(frame);
    times.read += SecondsSince(start);

    start = std::chrono::steady_clock::now();
    // The label passed along names the frame only when --frames was given, since otherwise the
    // number is just the placeholder 0.
    const auto result = effect.Render(
        job.params, map, &input,
        options.Has("--frames") ? "rendering frame " + std::to_string(frame) : "rendering");
    times.render += SecondsSince(start);

    start = std::chrono::steady_clock::now();
    const std::string output_path = job.output.PathFor(frame);
    WriteImage(*result, output_path);
    times.write += SecondsSince(start);
    // Reported after the write has returned, so a frame counted as done already has its file in
    // place.
    progress.FrameDone(output_path);
  }
  std::printf("%s\n", progress.Summary(times).c_str());
  return kExitOk;
}

}  // namespace pelliwog
