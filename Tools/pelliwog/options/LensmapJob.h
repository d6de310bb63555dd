// pelliwog lensmap's command line, parsed once into the whole of the work it asks for.
#pragma once

#include <string>
#include <vector>

#include "common/ImageSize.h"
#include "maps/LensModel.h"

namespace pelliwog {

struct LensmapJob {
  ImageSize size;
  LensCoefficients lens;
  bool undistort = false;  // the model's inverse
  std::string output;
  bool overwrite = false;
};

// Throws UsageError for a malformed command line.
LensmapJob ParseLensmapJob(const std::vector<std::string>& args);

}  // namespace pelliwog
