// What a distort run will do with its frames, decided before the first renders: which frames
// render and which --skip-existing keeps, and the first frame whose files read, which sets the
// depth, channels and output type of the whole run.
#pragma once

#include <vector>

#include "files/AtomicWrite.h"
#include "files/ImageFiles.h"
#include "files/Plates.h"
#include "options/DistortJob.h"

namespace pelliwog {

// The frames to render, in order, after those that --skip-existing keeps, with what each output
// name held when planned: a frame's file only replaces that (or, with --overwrite, anything).
struct FramePlan {
  std::vector<int> render;
  std::vector<FileStamp> outputs_seen;  // one for each frame to render
  std::vector<int> skipped;
};

// No output may be replaced without --overwrite: throws RunError naming the first that would
// be. With --skip-existing an output that exists complete at its map's size is kept and its
// frame skipped. Missing or damaged files of a frame fail that frame when it is read.
FramePlan PlanFrames(const DistortJob& job);

struct FirstFrame {
  int frame = 0;
  ImageInfo map;
  PlateHeader plate;
};

// The headers of the first frame to render whose map and input read. A frame before it fails
// alone when the frames are read; a still that does not read, or no frame that reads, throws
// RunError and stops the run. `plan.render` is not empty.
FirstFrame FirstReadableFrame(const DistortJob& job, const FramePlan& plan);

}  // namespace pelliwog
