/*
 * Turns the arguments of lensmap into a LensmapJob, requiring the size, the output and k1 and
 * letting the other three coefficients be left out.
 */
#include "options/LensmapJob.h"

#include "common/ValueParsers.h"
#include "options/Arguments.h"

namespace pelliwog {

namespace {

const std::vector<OptionSpec> kOptions = {{"--size", "", true},     {"--k1", "", true},
                                          {"--k2", "", true},       {"--p1", "", true},
                                          {"--p2", "", true},       {"--undistort", "", false},
                                          {"--output", "-o", true}, {"--overwrite", "-y", false}};

// An absent coefficient counts as zero, so leaving out --p1 means the same as --p1 0.
double Coefficient(const ParsedOptions& options, const std::string& name) {
  const auto text = options.Find(name);
  return text ? ParseNumber(name, *text) : 0.0;
}

}  // namespace

LensmapJob ParseLensmapJob(const std::vector<std::string>& args) {
  const ParsedOptions options = ParseOptions("lensmap", args, kOptions);
  LensmapJob job;
  job.size = ParseSize("--size", options.Required("--size"));
  // Braced initialisers are evaluated left to right, so of several bad coefficients the first in
  // this order is the one reported.
  job.lens =
      LensCoefficients{ParseNumber("--k1", options.Required("--k1")), Coefficient(options, "--k2"),
                       Coefficient(options, "--p1"), Coefficient(options, "--p2")};
  job.undistort = options.Has("--undistort");
  job.output = options.Required("--output");
  job.overwrite = options.Has("--overwrite");
  return job;
}

}  // namespace pelliwog
