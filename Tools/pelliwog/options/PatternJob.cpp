/*
 * Turns the arguments of pattern into a PatternJob, with size and output required and depth
 * optional.
 */
#include "options/PatternJob.h"

#include "common/ValueParsers.h"
#include "options/Arguments.h"
#include "options/CommonOptions.h"

namespace pelliwog {

namespace {

const std::vector<OptionSpec> kOptions = {{"--size", "", true},
                                          {"--output", "-o", true},
                                          {"--depth", "", true},
                                          {"--overwrite", "-y", false}};

}  // namespace

PatternJob ParsePatternJob(const std::vector<std::string>& args) {
  const ParsedOptions options = ParseOptions("pattern", args, kOptions);
  PatternJob job;
  job.size = ParseSize("--size", options.Required("--size"));
  job.output = options.Required("--output");
  // DepthOption leaves the default to its caller: here 32, the same as PatternJob's own initial
  // value, so the two should change together.
  job.depth = DepthOption(options).value_or(headless::Depth::k32);
  job.overwrite = options.Has("--overwrite");
  return job;
}

}  // namespace pelliwog
