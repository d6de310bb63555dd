// pelliwog blank's command line, parsed once into the whole of the work it asks for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/ImageSize.h"
#include "headless/World.h"

namespace pelliwog {

struct BlankJob {
  std::optional<ImageSize> size;    // --size, or
  std::optional<std::string> like;  // --like FILE: FILE's size, and its depth by default
  std::string output;
  std::optional<headless::Depth> depth;
  int threads = 0;  // 0: one per core
  bool overwrite = false;
  std::optional<std::string> module;
};

// Throws UsageError for a malformed command line.
BlankJob ParseBlankJob(const std::vector<std::string>& args);

}  // namespace pelliwog
