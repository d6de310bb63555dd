/*
 * Turns the arguments of convert into a ConvertJob. The arguments are first parsed against the
 * kOptions table, conflicting flags are refused next, then the inputs are checked and the
 * remaining values filled in. A failed check throws, so a job is returned only when all of them
 * have passed.
 */
#include "options/ConvertJob.h"

#include "common/Errors.h"
#include "options/Arguments.h"
#include "options/CommonOptions.h"

namespace pelliwog {

namespace {

const std::vector<OptionSpec> kOptions = {
    {"--output", "-o", true},     {"--flip-t", "", false},     {"--from-corners", "", false},
    {"--from-pixels", "", false}, {"--to-pixels", "", false},  {"--type", "", true},
    {"--size", "", true},         {"--overwrite", "-y", false}};

// Looks only at presence, so the pair is refused whatever values the options carry.
void RefuseTogether(const ParsedOptions& options, const char* first, const char* second) {
  if (options.Has(first) && options.Has(second)) {
    throw UsageError(std::string("convert: ") + first + " and " + second +
                     " cannot be used together");
  }
}

}  // namespace

ConvertJob ParseConvertJob(const std::vector<std::string>& args) {
  const ParsedOptions options = ParseOptions("convert", args, kOptions, 2);
  ConvertJob job;
  job.from_pixels = options.Has("--from-pixels");
  job.to_pixels = options.Has("--to-pixels");
  job.from_corners = options.Has("--from-corners");
  job.flip_t = options.Has("--flip-t");
  RefuseTogether(options, "--from-corners", "--from-pixels");
  RefuseTogether(options, "--from-pixels", "--to-pixels");
  // With --to-pixels there can be no --type, so job.type is then MapTypeOption's default, kFloat.
  RefuseTogether(options, "--to-pixels", "--type");
  job.inputs = options.positional();
  if (job.inputs.empty()) throw UsageError("convert: give the MAP to convert");
  // --from-pixels goes with one file or two; without it a second input is an error.
  if (job.inputs.size() == 2 && !job.from_pixels) {
    throw UsageError("convert: two input files are for --from-pixels X_FILE Y_FILE");
  }
  job.output = options.Required("--output");
  job.type = MapTypeOption(options);
  job.size = SizeOption(options);
  job.overwrite = options.Has("--overwrite");
  return job;
}

}  // namespace pelliwog
