// pelliwog distort: one frame or a sequence redrawn through an ST map by the effect.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "commands/Commands.h"
#include "commands/DistortMemory.h"
#include "commands/EffectParams.h"
#include "commands/EffectSession.h"
#include "commands/FramePlan.h"
#include "commands/MapFaults.h"
#include "commands/PlateRender.h"
#include "common/Errors.h"
#include "common/Stderr.h"
#include "files/ImageFiles.h"
#include "files/OutputFiles.h"
#include "files/PlateOutput.h"
#include "files/StaleTemporaries.h"
#include "options/DistortJob.h"
#include "runs/FrameReader.h"
#include "runs/Progress.h"
#include "runs/RenderDepth.h"
#include "runs/RunRecord.h"
#include "runs/RunReport.h"
#include "sequences/FrameList.h"

namespace pelliwog {

// Carries a parsed job from the removal of leftover temporaries through planning to a loop that
// reads, renders and writes frame by frame. Distort wraps the run in its optional report,
// DistortFrames settles what holds for the whole run (depth, channels, stored type, compression)
// from the first readable frame, and RenderFrames applies it to every planned frame it reaches. A
// RunRecord is handed down and filled along the way, so that a run ended by a RunError still
// reports what it had done. The module is loaded only after planning and the memory check.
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
    "                     without one is used for every frame.\n"
    "  -y, --overwrite    replace existing output files (otherwise an error before rendering,\n"
    "                     and a frame whose file appears while it renders fails); an output\n"
    "                     that is MAP or IN (or one of their frames), even through a link, is\n"
    "                     always refused\n"
    "  --skip-existing    keep and skip output frames that exist complete (they open at the\n"
    "                     map's size and every row decodes), so that a re-queued range\n"
    "                     resumes where it stopped; incomplete ones are rendered again, and a\n"
    "                     frame another run finishes first is kept\n"
    "  --task I/N         render share I (from 0) of N of the frames --frames selects, for\n"
    "                     array jobs: contiguous shares, sizes differing by one frame at most.\n"
    "                     --task auto/N reads I from SLURM_ARRAY_TASK_ID (the task ID itself:\n"
    "                     submit --array=0-(N-1)), JOB_COMPLETION_INDEX (Kubernetes) or\n"
    "                     AWS_BATCH_JOB_ARRAY_INDEX (AWS Batch); --task auto reads I and N\n"
    "                     from Slurm's array as submitted (_MIN, _MAX, _STEP)\n"
    "  --report FILE      write a JSON report of the run: the share, the frames written,\n"
    "                     skipped, failed (with the messages) and unfinished, and the read,\n"
    "                     render and write times; FILE may not be MAP, IN or an OUT frame, and\n"
    "                     an earlier report there is removed once the run may write there\n"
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
    "Output files are written under a temporary name of their own (host, process, random)\n"
    "and renamed when complete. The next frame's files are read while the current one renders\n"
    "and is written. A frame whose files are missing, cannot be read or that fails to render is\n"
    "reported and the run goes on; a frame that cannot be written stops the run, and the frames\n"
    "after it are unfinished. Progress goes to stderr; the closing line, on stdout, counts the\n"
    "frames written, skipped, failed and unfinished (exit code 1 if any failed) and gives\n"
    "frames per second over the whole run and for rendering alone.\n";

namespace {

// Removes the temporary files that killed runs left beside this run's outputs, where their
// writers are provably gone, and says what it removed and what it left.
void SweepTemporaries(const DistortJob& job) {
  std::vector<std::string> outputs;
  // An empty share has no frames to form paths from, but its report is still written, so the
  // report's leftovers are swept in either case.
  if (!job.empty_share) outputs = job.output.PathsOver(job.frames);
  if (job.report) outputs.push_back(*job.report);
  const StaleSweep sweep = RemoveStaleTemporaries(outputs);
  if (sweep.removed > 0) {
    PrintLine("note", "removed " + std::to_string(sweep.removed) +
                          (sweep.removed == 1 ? " temporary file" : " temporary files") +
                          " that killed runs left beside the outputs");
  }
  if (!sweep.undecided.empty()) {
    // Only the first undecided file is named, followed by an ellipsis when there are more, which
    // keeps the note to one line.
    const std::size_t count = sweep.undecided.size();
    PrintLine("note", std::to_string(count) +
                          (count == 1 ? " temporary file" : " temporary files") +
                          " of another host or container left as they are, since their writers "
                          "may still run (" +
                          sweep.undecided.front() + (count > 1 ? ", ..." : "") + ")");
  }
}

// --compression, or the input's own (that of `first`, the first frame to render, if any).
std::string CompressionOf(const DistortJob& job, const std::optional<FirstFrame>& first) {
  // An explicit --compression is checked against the output name even when no frame is left to
  // render, since DistortFrames calls this before it returns early.
  const std::string first_output = job.output.PathFor(job.frames.first);
  if (job.compression) {
    CheckCompression(first_output, *job.compression);
    return *job.compression;
  }
  // No first frame means nothing to render: there is no input to take a compression from, and the
  // caller returns without using the result.
  if (!first) return "";
  return CompressionLike(first_output, ReadImageInfo(job.input.PathFor(first->frame)));
}

// The output type takes part because the same fault ends differently by type: a NaN stays NaN in a
// float file and becomes 0 in an integer one. An empty description means there is nothing to warn
// of.
void WarnOfMapFaults(const std::string& map_path, const headless::World& map,
                     const RenderSettings& settings, const PlateOutputPlan& output_plan) {
  const std::string faults =
      DescribeMapFaults(CountMapFaults(map, settings), settings, output_plan.type);
  if (!faults.empty()) PrintLine("warning", map_path + ": " + faults);
}

// Renders the planned frames in order and prints the closing line; returns the exit code. A
// frame whose files do not read or that does not render fails alone; one that cannot be written
// stops the run, since the frames after it would meet the same storage. A frame whose output name
// took another file while it rendered (another run writing the same outputs) keeps that file:
// as a frame skipped with --skip-existing, else as a frame that failed.
int RenderFrames(const DistortJob& job, const FramePlan& plan, headless::Depth depth,
                 const PlateReading& reading, const PlateOutputPlan& output_plan,
                 EffectSession& effect, RunRecord& record) {
  const headless::FrameParams params = DistortParams(job.settings);
  Progress progress(static_cast<int>(plan.render.size()), isatty(STDERR_FILENO) != 0);
  // The reader gets the same list the loop walks, so the n-th call of Next() belongs to the n-th
  // planned frame. Each pass of the loop must call it exactly once, or frames and their files
  // drift apart.
  FrameReader reader(job.map, job.input, depth, reading, plan.render);
  StageTimes& times = record.times;
  // Keeps three accounts of a failure in step: the message on stderr, the progress count that
  // decides the exit code, and the record behind the report and the closing line. The message is
  // flattened by OneLine for both stderr and the record.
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
      // Goes on without a retry, which relies on Next() having moved past the frame that threw.
      continue;
    }
    times.read += worlds.seconds;
    if (!map_checked)
      WarnOfMapFaults(job.map.PathFor(frame), *worlds.map, job.settings, output_plan);
    // Goes back to false after every frame of a numbered map, so each of its files is checked. A
    // still map is settled by the first frame that reads, which need not be the first one planned.
    map_checked = !job.map.has_frame_number();

    // The clock starts after the fault check, so that scanning the map does not count as render
    // time.
    auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<headless::World>> renders;
    try {
      renders =
          RenderPlate(effect, params, worlds,
                      job.numbered ? "rendering frame " + std::to_string(frame) : "rendering");
    } catch (const RunError& error) {
      failed(frame, error);
      continue;
    }
    times.render += SecondsSince(start);

    start = std::chrono::steady_clock::now();
    const std::string output_path = job.output.PathFor(frame);
    bool in_place = false;
    try {
      // outputs_seen runs parallel to plan.render, so index i gives the stamp of what stood at
      // this frame's output when the run was planned. WritePlate uses it to notice a file that has
      // appeared since, and then returns false. With --overwrite no stamp is passed and the file
      // is replaced regardless.
      const std::optional<FileStamp> replacing =
          job.overwrite ? std::nullopt : std::optional<FileStamp>(plan.outputs_seen[i]);
      in_place = WritePlate(output_path, output_plan, worlds.plate->header, worlds.plate->layout,
                            renders, worlds.map_data, worlds.map_display, replacing);
    } catch (const RunError& error) {
      failed(frame, error);
      // The frame that could not be written counts as failed, not as unfinished, hence the + 1.
      // With frames 10 to 13 planned and 11 failing at i = 1, the unfinished ones are 12 and 13.
      record.unfinished.assign(plan.render.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                               plan.render.end());
      break;
    }
    // Also counts the time spent on a frame whose file is then not put in place, but not that of a
    // write that threw.
    times.write += SecondsSince(start);
    if (in_place) {
      progress.FrameDone(output_path);
      record.written.push_back(frame);
    } else if (job.skip_existing) {
      PrintLine("note", output_path + ": another run wrote the frame meanwhile; kept its file");
      progress.FrameKept();
      record.skipped.push_back(frame);
    } else {
      // Unlike a write that threw, this does not stop the loop: the storage works and only this
      // name was taken, so later frames can still succeed.
      failed(frame,
             RunError(output_path + ": a file appeared there while the frame rendered (another run "
                                    "writing the same outputs?); kept it (use --overwrite or "
                                    "--skip-existing)"));
    }
  }
  // The list starts with the frames skipped at planning, and those kept during the run were
  // appended after them. With 1 and 5 skipped and 3 kept later it reads 1, 5, 3 until sorted.
  std::sort(record.skipped.begin(), record.skipped.end());
  std::vector<int> failed_frames;
  for (const FrameFailure& failure : record.failed) failed_frames.push_back(failure.frame);
  std::string frame_lists;
  // Frame lists are added only for numbered jobs; for a single unnumbered image the counts in the
  // summary say enough.
  if (job.numbered && !failed_frames.empty())
    frame_lists += "; failed: " + FrameList(failed_frames);
  if (job.numbered && !record.unfinished.empty()) {
    frame_lists += "; unfinished: " + FrameList(record.unfinished);
  }
  std::printf("%s%s\n",
              progress
                  .Summary(times, static_cast<int>(record.skipped.size()),
                           static_cast<int>(record.unfinished.size()))
                  .c_str(),
              frame_lists.c_str());
  // Unfinished frames need no test of their own, because the write failure that leaves them behind
  // has already been counted as failed.
  return progress.failed() > 0 ? kExitRunFailed : kExitOk;
}

// Everything after the command line is read: the frames planned, rendered and written.
int DistortFrames(const DistortJob& job, RunRecord& record) {
  // Must come before planning, as an empty share has no frame range to plan. Reading job.task here
  // relies on empty_share being set only when --task was given. The usual closing line is still
  // printed, with zero counts, and the exit code is that of success.
  if (job.empty_share) {
    PrintLine("note", "task " + std::to_string(job.task->index) + " has no frames: the " +
                          std::to_string(job.task->count) + " tasks share " +
                          std::to_string(job.selected.count()) + " frames");
    std::printf("%s\n", Progress(0, false).Summary(StageTimes{}, 0).c_str());
    return kExitOk;
  }
  const FramePlan plan = PlanFrames(job);
  // Recorded at once rather than after rendering, so that the report lists these frames even if a
  // later step throws. RenderFrames then adds to this list.
  record.skipped = plan.skipped;
  const std::optional<FirstFrame> readable =
      plan.render.empty() ? std::nullopt : std::optional(FirstReadableFrame(job, plan));
  const std::string compression = CompressionOf(job, readable);
  if (plan.render.empty()) {
    std::printf(
        "%s\n",
        Progress(0, false).Summary(StageTimes{}, static_cast<int>(plan.skipped.size())).c_str());
    return kExitOk;
  }
  // The optional holds a value from here on, since the empty plan returned above. This frame's
  // headers stand for the whole run: depth, layout and output plan are chosen once and not
  // revisited for later frames.
  const int first = readable->frame;
  const std::string first_input = job.input.PathFor(first);
  const PlateHeader& plate = readable->plate;
  const ImageInfo& map = readable->map;
  const headless::Depth depth = ChooseRenderDepth(job.depth, map, plate);
  const PlateReading reading{job.channels, job.settings.premultiply};
  // The layout also fixes how many renders each frame takes; the size of layout.passes feeds the
  // memory check below.
  const ChannelLayout layout =
      LayOutChannels(first_input, plate.spec.channelnames, plate.spec.alpha_channel,
                     reading.channels, reading.premultiply);
  const PlateOutputPlan output_plan =
      PlanPlateOutput(job.output.PathFor(first), plate, layout, job.type, compression,
                      map.data_window, map.display_window);
  CheckDistortMemory(job.map, job.input, first, depth, static_cast<int>(layout.passes.size()));
  // Only a note: the run goes on with the filter setting unchanged, and the effect ignores it at
  // the integer depths.
  if (depth != headless::Depth::k32 && job.settings.filter != FILTER_BILINEAR) {
    PrintLine("note", "--filter applies at --depth 32 only; at " +
                          std::to_string(static_cast<int>(depth)) +
                          " bits the effect filters bilinearly");
  }
  // Loaded after the checks above, so a job they refuse never starts the module. The one session
  // serves all the frames of the run.
  EffectSession effect(ModulePath(job.module), job.threads);
  return RenderFrames(job, plan, depth, reading, output_plan, effect, record);
}

// The run of a parsed command line, timed from `start`, its report written when asked for.
int Distort(const DistortJob& job, std::chrono::steady_clock::time_point start) {
  UseFileThreads(job.threads);
  // Comes before the sweep and the planning, so that an earlier run's report is not left to be
  // taken for this one's if a later step fails.
  if (job.report) PrepareRunReport(*job.report);
  SweepTemporaries(job);
  if (!job.report) {
    // DistortFrames fills a record in any case; without --report it is simply dropped, which
    // spares a second code path.
    RunRecord ignored;
    return DistortFrames(job, ignored);
  }
  RunRecord record;
  record.task = job.task;
  // Left unset for an empty share, whose job.frames does not describe any frames to render.
  if (!job.empty_share) record.frames = job.frames;
  try {
    record.exit_code = DistortFrames(job, record);
  } catch (const RunError& error) {
    // The report tells a wrapper why the task stopped; the error itself goes on as usual.
    record.error = OneLine(error.what());
    // Set by hand because the assignment in the try block never took place. Whatever DistortFrames
    // had put in the record before it threw is still there and goes into the report.
    record.exit_code = kExitRunFailed;
    record.seconds = SecondsSince(start);
    WriteRunReport(*job.report, record);
    throw;
  }
  record.seconds = SecondsSince(start);
  WriteRunReport(*job.report, record);
  return record.exit_code;
}

}  // namespace

int RunDistort(const std::vector<std::string>& args) {
  // Taken before parsing, so the run's total time includes reading the command line.
  const auto start = std::chrono::steady_clock::now();
  return Distort(ParseDistortJob(args), start);
}

}  // namespace pelliwog
