/*
 * Turns the arguments of inspect into an InspectJob, throwing when no map is named and leaving the
 * size empty when --size is absent.
 */
#include "options/InspectJob.h"

#include "common/Errors.h"
#include "options/Arguments.h"
#include "options/CommonOptions.h"

namespace pelliwog {

namespace {

const std::vector<OptionSpec> kOptions = {{"--json", "", false}, {"--size", "", true}};

}  // namespace

InspectJob ParseInspectJob(const std::vector<std::string>& args) {
  const ParsedOptions options = ParseOptions("inspect", args, kOptions, 1);
  if (options.positional().empty()) throw UsageError("inspect: give the MAP to inspect");
  InspectJob job;
  // The check above guarantees a first element.
  job.map = options.positional()[0];
  job.size = SizeOption(options);
  job.json = options.Has("--json");
  return job;
}

}  // namespace pelliwog
