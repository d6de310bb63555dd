/*
 * Turns the blank command's words into a BlankJob. ParseOptions checks them against kOptions, then
 * the fields are filled from the result; --output is mandatory, while like and module stay empty
 * when not given.
 */
#include "options/BlankJob.h"

#include "common/Errors.h"
#include "common/ValueParsers.h"
#include "options/Arguments.h"
#include "options/CommonOptions.h"

namespace pelliwog {

namespace {

const std::vector<OptionSpec> kOptions = {{"--size", "", true},     {"--like", "", true},
                                          {"--output", "-o", true}, {"--depth", "", true},
                                          {"--threads", "", true},  {"--overwrite", "-y", false},
                                          {"--module", "", true}};

}  // namespace

BlankJob ParseBlankJob(const std::vector<std::string>& args) {
  const ParsedOptions options = ParseOptions("blank", args, kOptions);
  // The two are equal when both or neither were given, so exactly one of them gets past this
  // point.
  if (options.Has("--size") == options.Has("--like")) {
    throw UsageError("blank: give either --size or --like");
  }
  BlankJob job;
  job.output = options.Required("--output");
  job.depth = DepthOption(options);
  job.threads = ThreadsOption(options);
  job.like = options.Find("--like");
  job.size = SizeOption(options);
  job.overwrite = options.Has("--overwrite");
  job.module = options.Find("--module");
  return job;
}

}  // namespace pelliwog
