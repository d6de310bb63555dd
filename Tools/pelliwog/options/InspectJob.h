// pelliwog inspect's command line, parsed once into the whole of the work it asks for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/ImageSize.h"

namespace pelliwog {

struct InspectJob {
  std::string map;
  std::optional<ImageSize> size;  // of the image the map reads; the map's own by default
  bool json = false;
};

// Throws UsageError for a malformed command line.
InspectJob ParseInspectJob(const std::vector<std::string>& args);

}  // namespace pelliwog
