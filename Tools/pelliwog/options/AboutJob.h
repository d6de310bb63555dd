// pelliwog about's command line, parsed once into the whole of the work it asks for.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelliwog {

struct AboutJob {
  std::optional<std::string> module;
};

// Throws UsageError for a malformed command line.
AboutJob ParseAboutJob(const std::vector<std::string>& args);

}  // namespace pelliwog
