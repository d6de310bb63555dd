// Temporary files that runs killed by SIGKILL (or lost with their node) left beside their
// outputs. A later run over the same outputs removes those of its own outputs whose writer is
// provably gone (TemporaryNames.h: same kernel, same pid namespace, the process ended) and leaves
// every other one: a writer on another host or in another container may still be writing it.
// Files of another user are judged only by root, since /proc may hide other users' processes.
#pragma once

#include <string>
#include <vector>

namespace pelliwog {

struct StaleSweep {
  int removed = 0;
  std::vector<std::string> undecided;  // whose writer cannot be judged from here
};

// Looks beside each of `outputs` (final paths) for temporary files of that output.
StaleSweep RemoveStaleTemporaries(const std::vector<std::string>& outputs);

}  // namespace pelliwog
