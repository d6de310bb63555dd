// pelliwog distort: one frame or a sequence redrawn through an ST map by the effect.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "commands/Commands.h"
#include "commands/DistortMemory.h"
#include "commands/EffectSession.h"
#include "commands/MapFaults.h"
#include "commands/PlateRender.h"
#include "common/Errors.h"
#include "common/QuietStderr.h"
#include "common/ValueParsers.h"
#include "files/FrameReader.h"
#include "files/ImageFiles.h"
#include "files/OutputFiles.h"
#include "files/PlateOutput.h"
#include "files/RenderDepth.h"
#include "files/RunReport.h"
#include "files/SameFile.h"
#include "options/CommonOptions.h"
#include "sequences/FrameList.h"
#include "sequences/Progress.h"
#include "sequences/RunRecord.h"
#include "sequences/Sequence.h"
#include "sequences/TaskShare.h"

namespace pelliwog {

const char kDistortHelp[] =
    "usage: pelliwog distort --map MAP --input IN -o OUT [options]\n"
    "\n"
    "Redraws IN through the ST map MAP with the effect module, as the host would, and writes\n"
    "OUT at the map's size and with the map's data and display windows, in IN's stored type,\n"
    "channels and metadata.\n"
    "\n"
    "  --map MAP          ST or UV map: red is across from the left, green up from the bottom\n"
    "  --input IN         the image to redraw\n"
    "  -o, --output OUT   the result; its extension chooses the file format\n"
    "  --filter NAME      nearest, bilinear (default), bicubic or lanczos6; 8 and 16-bit\n"
    "                     depths always filter bilinearly\n"
    "  --offset half|none half (default) for ST maps, whose values address pixel centres;\n"
    "                     none for UV maps from 3D renders\n"
    "  --premultiply      multiply the result by the map's alpha: every channel, AOVs and Z\n"
    "                     included, and alpha becomes the map's (added where IN has none)\n"
    "  --depth 8|16|32    depth of the render; default 32, which keeps every value of every\n"
    "                     file. 8 and 16 are the host's integer depths, which hold IN's values\n"
    "                     in steps of 1/255 or 1/32768, from 0 to 1 or 1.99997 (a warning says\n"
    "                     what IN loses), filter bilinearly and truncate their results\n"
    "  --type T           OUT's stored type: uint8, uint16, half or float; default: IN's (or\n"
    "                     the next wider type OUT's format stores; a half or float IN is never\n"
    "                     clipped to integers unless --type asks; a 10-bit DPX IN stays 10-bit\n"
    "                     unless --type is given)\n"
    "  --channels LIST    the channels of IN to redraw and write, by name: R,G,B,A,Z...\n"
    "  --threads N        render threads (and file threads); default: one per core\n"
    "  --frames A-B       render frames A to B (or one frame A; A-BxN every Nth frame from A).\n"
    "                     MAP, IN and OUT may hold a frame number as #### or %04d; a name\n"
    "                     without one is used for every frame. Every input frame must exist\n"
    "                     before rendering starts.\n"
    "  -y, --overwrite    replace existing output files (otherwise an error before rendering);\n"
    "                     an output that is MAP or IN (or one of their frames), even through a\n"
    "                     link, is always refused\n"
    "  --skip-existing    keep and skip output frames that exist complete (they open at the\n"
    "                     map's size and their last row reads), so that a re-queued range\n"
    "                     resumes where it stopped; incomplete ones are rendered again\n"
    "  --task I/N         render share I (from 0) of N of the frames --frames selects, for\n"
    "                     array jobs: contiguous shares, sizes differing by one frame at most.\n"
    "                     --task auto reads the share from Slurm's SLURM_ARRAY_TASK_ID (with\n"
    "                     _MIN, _MAX, _STEP); --task auto/N from JOB_COMPLETION_INDEX\n"
    "                     (Kubernetes) or AWS_BATCH_JOB_ARRAY_INDEX (AWS Batch)\n"
    "  --report FILE      write a JSON report of the run: the share, the frames written,\n"
    "                     skipped, failed (with the messages) and unfinished, and the read,\n"
    "                     render and write times; an earlier report there is removed first\n"
    "  --compression C    for OpenEXR (none, rle, zips, zip, piz, pxr24, b44, b44a, dwaa,\n"
    "                     dwab) and TIFF (none, lzw, zip, packbits) outputs; default: the\n"
    "                     input's, when it has the output's format\n"
    "  --half             the same as --type half (renders at 32 bits)\n"
    "  --module PATH      effect module; default $PELLIWOG_MODULE, else Pelliwog.so beside\n"
    "                     this program\n"
    "\n"
    "Files: channels are found by the names R, G, B and A (a map needs R and G; a missing\n"
    "alpha reads as full scale). Every other channel of IN (AOV layers, Z) is redrawn through\n"
    "the same map, filter and offset, four at a time in further renders of the effect (three\n"
    "with --premultiply, which writes the map's alpha in place of the fourth), and written with\n"
    "its name in IN's order. The map's s and t span IN's display window; pixels of the data\n"
    "window outside it are read by s or t outside 0-1, and display pixels outside the data\n"
    "window are zero. 16-bit files (0-65535) meet the host's 16-bit worlds (0-32768) by\n"
    "rounding both ways. Colour is never multiplied or divided by alpha.\n"
    "A warning says how many output pixels the map's NaN or infinite s and t values reach\n"
    "(once for a map without a frame number, else per frame): they come out NaN (0 in 8 and\n"
    "16-bit files), or under nearest hold the input's edge pixel. Another says which of the\n"
    "map's windows OUT's format cannot store (negative origins in TIFF and DPX, display\n"
    "windows in PNG).\n"
    "Output files are written under a temporary name and renamed when complete. The next\n"
    "frame's files are read while the current one renders and is written. A frame whose files\n"
    "cannot be read or that fails to render is reported and the run goes on; a frame that\n"
    "cannot be written stops the run. Progress goes to stderr; the closing line, on stdout,\n"
    "counts the frames written, skipped and failed (exit code 1 if any failed) and gives frames\n"
    "per second over the whole run and for rendering alone.\n";

namespace {

const std::vector<OptionSpec> kOptions = {
    {"--map", "", true},          {"--input", "", true},          {"--output", "-o", true},
    {"--filter", "", true},       {"--offset", "", true},         {"--premultiply", "", false},
    {"--depth", "", true},        {"--threads", "", true},        {"--frames", "", true},
    {"--overwrite", "-y", false}, {"--skip-existing", "", false}, {"--compression", "", true},
    {"--half", "", false},        {"--module", "", true},         {"--type", "", true},
    {"--channels", "", true},     {"--task", "", true},           {"--report", "", true}};

constexpr A_long kModeDistort = 1;
constexpr A_long kFilterBilinear = 2;

struct DistortJob {
  FramePattern map;
  FramePattern input;
  FramePattern output;
  FrameRange frames;
  headless::FrameParams params;
  bool overwrite = false;
  bool skip_existing = false;
  std::optional<TaskShare> task;
  bool empty_share = false;  // the task has no frames: there are more tasks than frames
  int selected_frames = 1;   // before the share is taken
};

FrameRange FramesOf(const ParsedOptions& options, const DistortJob& job) {
  const bool any_pattern =
      job.map.has_frame_number() || job.input.has_frame_number() || job.output.has_frame_number();
  const auto text = options.Find("--frames");
  if (!text) {
    if (any_pattern) {
      throw UsageError("distort: --frames is needed when a file name holds a frame number");
    }
    return FrameRange{};
  }
  const FrameRange frames = ParseFrameRange("--frames", *text);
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
                 options.Has("--overwrite"),
                 options.Has("--skip-existing"),
                 std::nullopt,
                 false,
                 1};
  if (job.overwrite && job.skip_existing) {
    throw UsageError("distort: --overwrite and --skip-existing cannot be used together");
  }
  job.frames = FramesOf(options, job);
  job.selected_frames = job.frames.count();
  if (const auto task = options.Find("--task")) {
    job.task = ParseTaskShare("--task", *task, ProcessEnvironment());
    const auto share = FramesOfShare(job.frames, *job.task);
    job.empty_share = !share;
    if (share) job.frames = *share;
  }
  job.params.mode = kModeDistort;
  // The effect's popup values count from 1, in the order of these choices.
  if (const auto filter = options.Find("--filter")) {
    job.params.filter =
        1 + ParseChoice("--filter", *filter, {"nearest", "bilinear", "bicubic", "lanczos6"});
  }
  if (const auto offset = options.Find("--offset")) {
    job.params.offset = 1 + ParseChoice("--offset", *offset, {"half", "none"});
  }
  job.params.premultiply = options.Has("--premultiply") ? 1 : 0;
  return job;
}

// The frames to render, in order, after those that --skip-existing keeps.
struct FramePlan {
  std::vector<int> render;
  std::vector<int> skipped;
};

void CheckExists(const FramePattern& pattern, const char* role, int frame) {
  const std::string path = pattern.PathFor(frame);
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) {
    throw RunError(path + ": " + role +
                   (pattern.has_frame_number() ? " frame " + std::to_string(frame) : "") +
                   " is missing");
  }
}

// Before the first frame renders: every file the frames to render read must exist, and no
// output may be replaced without --overwrite. With --skip-existing an output that exists
// complete at its map's size is kept and its frame skipped.
FramePlan PlanFrames(const DistortJob& job) {
  FramePlan plan;
  std::optional<ImageInfo> still_map;
  for (int frame = job.frames.first; frame <= job.frames.last; frame += job.frames.step) {
    CheckExists(job.map, "map", frame);
    const std::string output = job.output.PathFor(frame);
    std::error_code ignored;
    if (job.skip_existing && std::filesystem::exists(output, ignored)) {
      const ImageInfo map = still_map ? *still_map : ReadImageInfo(job.map.PathFor(frame));
      if (!job.map.has_frame_number()) still_map = map;
      if (IsCompleteImage(output, map.width, map.height)) {
        plan.skipped.push_back(frame);
        continue;
      }
      PrintLine("note", output + ": incomplete; rendering the frame again");
    }
    CheckExists(job.input, "input", frame);
    CheckOutputPath(output, job.overwrite || job.skip_existing,
                    "use --overwrite or --skip-existing");
    plan.render.push_back(frame);
  }
  return plan;
}

// --compression, or the input's own.
std::string CompressionOf(const ParsedOptions& options, const DistortJob& job,
                          const FramePlan& plan) {
  const std::string first_output = job.output.PathFor(job.frames.first);
  if (const auto compression = options.Find("--compression")) {
    CheckCompression(first_output, *compression);
    return *compression;
  }
  if (plan.render.empty()) return "";
  return CompressionLike(first_output, ReadImageInfo(job.input.PathFor(plan.render.front())));
}

void WarnOfMapFaults(const std::string& map_path, const headless::World& map,
                     const headless::FrameParams& params, const PlateOutputPlan& output_plan) {
  const std::string faults =
      DescribeMapFaults(CountMapFaults(map, params), params, output_plan.type);
  if (!faults.empty()) PrintLine("warning", map_path + ": " + faults);
}

// Renders the planned frames in order and prints the closing line; returns the exit code. A
// frame whose files do not read or that does not render fails alone; one that cannot be written
// stops the run, since the frames after it would meet the same storage.
int RenderFrames(const DistortJob& job, const FramePlan& plan, headless::Depth depth,
                 const PlateReading& reading, const PlateOutputPlan& output_plan,
                 EffectSession& effect, bool numbered, RunRecord& record) {
  Progress progress(static_cast<int>(plan.render.size()), stderr, isatty(STDERR_FILENO) != 0);
  FrameReader reader(job.map, job.input, depth, reading, plan.render);
  StageTimes& times = record.times;
  const auto failed = [&](int frame, const RunError& error) {
    PrintLine("error", OneLine(error.what()));
    progress.FrameFailed();
    record.failed.push_back({frame, OneLine(error.what())});
  };
  bool map_checked = false;  // a still map is checked once, with the first frame
  for (std::size_t i = 0; i < plan.render.size(); ++i) {
    const int frame = plan.render[i];
    FrameReader::Frame worlds;
    try {
      worlds = reader.Next();
    } catch (const RunError& error) {
      failed(frame, error);
      continue;
    }
    times.read += worlds.seconds;
    if (!map_checked) WarnOfMapFaults(job.map.PathFor(frame), *worlds.map, job.params, output_plan);
    map_checked = !job.map.has_frame_number();

    auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<headless::World>> renders;
    try {
      renders = RenderPlate(effect, job.params, worlds,
                            numbered ? "rendering frame " + std::to_string(frame) : "rendering");
    } catch (const RunError& error) {
      failed(frame, error);
      continue;
    }
    times.render += SecondsSince(start);

    start = std::chrono::steady_clock::now();
    const std::string output_path = job.output.PathFor(frame);
    try {
      WritePlate(output_path, output_plan, worlds.plate->header, worlds.plate->layout, renders,
                 worlds.map_data, worlds.map_display);
    } catch (const RunError& error) {
      failed(frame, error);
      record.unfinished.assign(plan.render.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                               plan.render.end());
      break;
    }
    times.write += SecondsSince(start);
    progress.FrameDone(output_path);
    record.written.push_back(frame);
  }
  std::vector<int> failed_frames;
  for (const FrameFailure& failure : record.failed) failed_frames.push_back(failure.frame);
  const std::string failures =
      numbered && !failed_frames.empty() ? "; failed: " + FrameList(failed_frames) : "";
  std::printf("%s%s\n", progress.Summary(times, static_cast<int>(plan.skipped.size())).c_str(),
              failures.c_str());
  return progress.failed() > 0 ? kExitRunFailed : kExitOk;
}

// Everything after the command line is read: the frames planned, rendered and written.
int DistortFrames(const ParsedOptions& options, const DistortJob& job,
                  std::optional<headless::Depth> depth_option, int threads, RunRecord& record) {
  if (job.empty_share) {
    PrintLine("note", "task " + std::to_string(job.task->index) + " has no frames: the " +
                          std::to_string(job.task->count) + " tasks share " +
                          std::to_string(job.selected_frames) + " frames");
    std::printf("%s\n", Progress(0, stderr, false).Summary(StageTimes{}, 0).c_str());
    return kExitOk;
  }
  const FramePlan plan = PlanFrames(job);
  record.skipped = plan.skipped;
  const std::string compression = CompressionOf(options, job, plan);
  if (plan.render.empty()) {
    std::printf("%s\n", Progress(0, stderr, false)
                            .Summary(StageTimes{}, static_cast<int>(plan.skipped.size()))
                            .c_str());
    return kExitOk;
  }
  const int first = plan.render.front();
  const std::string first_input = job.input.PathFor(first);
  const PlateHeader plate = ReadPlateHeader(first_input);
  const ImageInfo map = ReadImageInfo(job.map.PathFor(first));
  const headless::Depth depth = ChooseRenderDepth(depth_option, map, plate);
  const PlateReading reading{ChannelsOption(options), job.params.premultiply != 0};
  const ChannelLayout layout =
      LayOutChannels(first_input, plate.spec.channelnames, plate.spec.alpha_channel,
                     reading.channels, reading.premultiply);
  const PlateOutputPlan output_plan =
      PlanPlateOutput(job.output.PathFor(first), plate, layout, PlateTypeOption(options),
                      compression, map.data_window, map.display_window);
  CheckDistortMemory(job.map, job.input, first, depth, static_cast<int>(layout.passes.size()));
  if (depth != headless::Depth::k32 && job.params.filter != kFilterBilinear) {
    PrintLine("note", "--filter applies at --depth 32 only; at " +
                          std::to_string(static_cast<int>(depth)) +
                          " bits the effect filters bilinearly");
  }
  EffectSession effect(ModulePath(options.Find("--module")), threads);
  return RenderFrames(job, plan, depth, reading, output_plan, effect, options.Has("--frames"),
                      record);
}

}  // namespace

int RunDistort(const std::vector<std::string>& args) {
  const auto start = std::chrono::steady_clock::now();
  const ParsedOptions options = ParseOptions("distort", args, kOptions);
  const DistortJob job = ParseJob(options);
  RefuseOutputOverReadFiles(job.output, {{"map", job.map}, {"input", job.input}}, job.frames);
  std::optional<headless::Depth> depth_option = DepthOption(options);
  if (options.Has("--half")) {
    if (depth_option && *depth_option != headless::Depth::k32) {
      throw UsageError("distort: --half needs --depth 32");
    }
    depth_option = headless::Depth::k32;
  }
  const int threads = ThreadsOption(options);
  const auto report = options.Find("--report");
  if (!report) {
    RunRecord ignored;
    return DistortFrames(options, job, depth_option, threads, ignored);
  }
  PrepareRunReport(*report);
  RunRecord record;
  record.task = job.task;
  if (!job.empty_share) record.frames = job.frames;
  try {
    record.exit_code = DistortFrames(options, job, depth_option, threads, record);
  } catch (const RunError& error) {
    // The report tells a wrapper why the task stopped; the error itself goes on as usual.
    record.error = OneLine(error.what());
    record.exit_code = kExitRunFailed;
    record.seconds = SecondsSince(start);
    WriteRunReport(*report, record);
    throw;
  }
  record.seconds = SecondsSince(start);
  WriteRunReport(*report, record);
  return record.exit_code;
}

}  // namespace pelliwog
