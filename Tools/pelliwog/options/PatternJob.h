// pelliwog pattern's command line, parsed once into the whole of the work it asks for.
#pragma once

#include <string>
#include <vector>

#include "common/ImageSize.h"
#include "headless/World.h"

namespace pelliwog {

struct PatternJob {
  ImageSize size;
  std::string output;
  headless::Depth depth = headless::Depth::k32;
  bool overwrite = false;
};

// Throws UsageError for a malformed command line.
PatternJob ParsePatternJob(const std::vector<std::string>& args);

}  // namespace pelliwog
