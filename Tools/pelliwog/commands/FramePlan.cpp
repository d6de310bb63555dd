/*
 * Sorts the frames of a distort run into those to render and those to keep, then finds the first
 * one to render whose map and input headers read. The plan is made first and the search walks its
 * render list, so kept frames play no part in choosing the run's settings. A file that does not
 * read is tolerated while it belongs to one frame of a sequence, but not when it is a still shared
 * by the whole run.
 */
#include "commands/FramePlan.h"

#include <optional>
#include <string>

#include "common/Errors.h"
#include "common/Stderr.h"
#include "files/OutputFiles.h"
#include "runs/FrameReader.h"

namespace pelliwog {

namespace {

// Whether the output of `frame`, which exists, is complete at its map's size. A map that does
// not read leaves it to the frame's render to fail.
bool IsCompleteOutput(const DistortJob& job, int frame, std::optional<ImageInfo>& still_map) {
  ImageInfo map;
  try {
    map = still_map ? *still_map : ReadMapInfo(job.map.PathFor(frame));
  } catch (const RunError&) {
    return false;
  }
  // A map without a frame number is the same file for each frame, so its header is kept for later
  // calls; a numbered map is read anew.
  if (!job.map.has_frame_number()) still_map = map;
  const std::string output = job.output.PathFor(frame);
  if (IsCompleteImage(output, map.width, map.height)) return true;
  PrintLine("note", output + ": incomplete; rendering the frame again");
  return false;
}

}  // namespace

FramePlan PlanFrames(const DistortJob& job) {
  FramePlan plan;
  std::optional<ImageInfo> still_map;
  for (const int frame : job.frames) {
    const std::string output = job.output.PathFor(frame);
    // Stamped before the decision, so outputs_seen describes the file the decision was based on.
    const FileStamp seen = StampOf(output);
    if (job.skip_existing && seen.exists && IsCompleteOutput(job, frame, still_map)) {
      plan.skipped.push_back(frame);
      continue;
    }
    // With --skip-existing this is also reached for an output found incomplete, which may be
    // replaced; hence either option lets an existing file pass.
    CheckOutputPath(output, job.overwrite || job.skip_existing,
                    "use --overwrite or --skip-existing");
    // Both lists grow together, so the same index in each means the same frame; skipped frames
    // enter neither.
    plan.render.push_back(frame);
    plan.outputs_seen.push_back(seen);
  }
  return plan;
}

FirstFrame FirstReadableFrame(const DistortJob& job, const FramePlan& plan) {
  std::string first_error;
  for (const int frame : plan.render) {
    // Tells the catch below whose file failed; it moves on to the input once the map's header has
    // been read.
    const FramePattern* failing = &job.map;
    try {
      CheckFrameFile(job.map, "map", frame);
      const ImageInfo map = ReadMapInfo(job.map.PathFor(frame));
      failing = &job.input;
      CheckFrameFile(job.input, "input", frame);
      return FirstFrame{frame, map, ReadPlateHeader(job.input.PathFor(frame))};
    } catch (const RunError& error) {
      // A still would fail again for each later frame, so its error ends the search at once. For a
      // sequence the first error is kept and the next frame tried.
      if (!failing->has_frame_number()) throw;
      if (first_error.empty()) first_error = OneLine(error.what());
    }
  }
  // Relies on a non-empty render list, as the subtraction is unsigned. With three frames that all
  // fail, the first error is followed by "the other 2 frames fail to read too".
  const std::size_t others = plan.render.size() - 1;
  throw RunError(first_error +
                 (others == 0
                      ? ""
                      : "; no frame can be rendered: the other " + std::to_string(others) +
                            (others == 1 ? " frame fails" : " frames fail") + " to read too"));
}

}  // namespace pelliwog
