// pelliwog distort's command line, parsed once into the whole of the work it asks for.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/StoredType.h"
#include "headless/World.h"
#include "options/RenderSettings.h"
#include "sequences/Sequence.h"
#include "sequences/TaskShare.h"

namespace pelliwog {

struct DistortJob {
  DistortJob(FramePattern map_files, FramePattern input_files, FramePattern output_files)
      : map(std::move(map_files)), input(std::move(input_files)), output(std::move(output_files)) {}

  FramePattern map;
  FramePattern input;
  FramePattern output;
  FrameRange selected;    // the frames --frames selects; frame 0 without it
  bool numbered = false;  // --frames was given: the closing line names the frames that failed
  std::optional<TaskShare> task;
  FrameRange frames;         // this run's frames: the task's share of `selected`, else all
  bool empty_share = false;  // the task has no frames: there are more tasks than frames
  RenderSettings settings;
  std::optional<headless::Depth> depth;              // --depth, or 32 for --half; else the default
  std::optional<StoredType> type;                    // --type, or half for --half; else the plate's
  std::optional<std::vector<std::string>> channels;  // --channels
  // --compression; whether OUT's format takes it is checked once the frames are planned.
  std::optional<std::string> compression;
  bool overwrite = false;
  bool skip_existing = false;
  std::optional<std::string> report;
  int threads = 0;  // 0: one per core
  std::optional<std::string> module;
};

// Throws UsageError for a malformed command line, and for outputs or a report that would
// overwrite a file the run reads or writes (over every frame --frames selects, the other tasks'
// included), which no option can make right.
DistortJob ParseDistortJob(const std::vector<std::string>& args);

}  // namespace pelliwog
