// Outputs kept apart from the files a run reads: writing over the map or the input while a
// sequence still reads it would destroy it, and the frames after would read the run's own output.
#pragma once

#include <string>
#include <vector>

#include "sequences/Sequence.h"

namespace pelliwog {

// Equal for two paths exactly when they name the same file: its device and inode when it exists
// (so links and other spellings meet), its resolved folder and name when it does not.
std::string FileIdentity(const std::string& path);

// A file pattern a run reads, and what the user knows it as ("map", "input").
struct ReadPattern {
  const char* role;
  const FramePattern& pattern;
};

// Throws UsageError when the output of any frame of `frames` is a file that any of those frames
// reads, naming both paths. A still (a name without a frame number) counts for every frame.
void RefuseOutputOverReadFiles(const FramePattern& output, const std::vector<ReadPattern>& reads,
                               const FrameRange& frames);

}  // namespace pelliwog
