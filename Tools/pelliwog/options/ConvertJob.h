// pelliwog convert's command line, parsed once into the whole of the work it asks for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/ImageSize.h"
#include "common/StoredType.h"

namespace pelliwog {

struct ConvertJob {
  std::vector<std::string> inputs;  // MAP, PIXELS, or X_FILE and Y_FILE with from_pixels
  std::string output;
  bool from_pixels = false;
  bool from_corners = false;
  bool flip_t = false;
  bool to_pixels = false;
  StoredType type = StoredType::kFloat;
  std::optional<ImageSize> size;  // of the image the map reads; the map's own by default
  bool overwrite = false;
};

// Throws UsageError for a malformed command line.
ConvertJob ParseConvertJob(const std::vector<std::string>& args);

}  // namespace pelliwog
