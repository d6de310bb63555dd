/*
 * Turns the arguments of invert into an InvertJob: a positional map, a required output, and
 * optional type, size, fill and overwrite settings.
 */
#include "options/InvertJob.h"

#include "common/Errors.h"
#include "options/Arguments.h"
#include "options/CommonOptions.h"

namespace pelliwog {

namespace {

const std::vector<OptionSpec> kOptions = {{"--output", "-o", true},
                                          {"--size", "", true},
                                          {"--fill", "", false},
                                          {"--type", "", true},
                                          {"--overwrite", "-y", false}};

}  // namespace

InvertJob ParseInvertJob(const std::vector<std::string>& args) {
  const ParsedOptions options = ParseOptions("invert", args, kOptions, 1);
  if (options.positional().empty()) throw UsageError("invert: give the MAP to invert");
  InvertJob job;
  // Indexing is valid only because the empty case has thrown above.
  job.map = options.positional()[0];
  job.output = options.Required("--output");
  // The type falls back to float here, while an absent size stays empty for the user of the job to
  // settle.
  job.type = MapTypeOption(options);
  job.size = SizeOption(options);
  job.fill = options.Has("--fill");
  job.overwrite = options.Has("--overwrite");
  return job;
}

}  // namespace pelliwog
