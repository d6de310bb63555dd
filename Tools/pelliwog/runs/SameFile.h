// Files a run writes kept apart from every file it reads or writes: an output or report written
// over the map or the input would destroy it (and the frames after would read the run's own
// output); a report written over an output frame would replace the frame.
#pragma once

#include <string>
#include <vector>

#include "sequences/Sequence.h"

namespace pelliwog {

// Equal for two paths exactly when they name the same file: its device and inode when it exists
// (so links and other spellings meet), its resolved folder and name when it does not.
std::string FileIdentity(const std::string& path);

// A file pattern of a run, and what the user knows it as ("map", "input", "output").
struct NamedPattern {
  const char* role;
  const FramePattern& pattern;
};

// Throws UsageError when the output of any frame of `frames` is a file that any of those frames
// reads, naming both paths. A still (a name without a frame number) counts for every frame.
void RefuseOutputOverReadFiles(const FramePattern& output, const std::vector<NamedPattern>& reads,
                               const FrameRange& frames);

// Throws UsageError when `report` is a file that any frame of `frames` reads or writes, naming
// both paths.
void RefuseReportOverRunFiles(const std::string& report, const std::vector<NamedPattern>& files,
                              const FrameRange& frames);

}  // namespace pelliwog
