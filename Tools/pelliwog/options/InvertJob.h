// pelliwog invert's command line, parsed once into the whole of the work it asks for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/ImageSize.h"
#include "common/StoredType.h"

namespace pelliwog {

struct InvertJob {
  std::string map;
  std::string output;
  StoredType type = StoredType::kFloat;
  std::optional<ImageSize> size;  // the inverse's: of the image the map reads; the map's own
  bool fill = false;              // the empty pixels filled from their neighbours
  bool overwrite = false;
};

// Throws UsageError for a malformed command line.
InvertJob ParseInvertJob(const std::vector<std::string>& args);

}  // namespace pelliwog
