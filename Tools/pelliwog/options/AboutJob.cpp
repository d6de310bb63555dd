/*
 * Parses the about command, whose only option, --module, may be absent; positional arguments are
 * refused.
 */
#include "options/AboutJob.h"

#include "options/Arguments.h"

namespace pelliwog {

AboutJob ParseAboutJob(const std::vector<std::string>& args) {
  const ParsedOptions options = ParseOptions("about", args, {{"--module", "", true}});
  return AboutJob{options.Find("--module")};
}

}  // namespace pelliwog
