// Command-line options of one subcommand: "--name value", "--name=value", short aliases and
// flags. The parser knows only the shape of the options; each command gives them meaning.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pelliwog {

struct OptionSpec {
  std::string name;   // long form, with its dashes: "--map"
  std::string alias;  // short form ("-o"), or empty
  bool takes_value = true;
};

class ParsedOptions {
 public:
  ParsedOptions(std::string command, std::map<std::string, std::string> values,
                std::vector<std::string> positional = {});

  bool Has(const std::string& name) const;
  std::optional<std::string> Find(const std::string& name) const;
  // Throws UsageError naming the option when it was not given.
  const std::string& Required(const std::string& name) const;
  const std::string& command() const { return command_; }
  // The arguments that are not options (file names), in order.
  const std::vector<std::string>& positional() const { return positional_; }

 private:
  std::string command_;
  std::map<std::string, std::string> values_;  // flags hold an empty value
  std::vector<std::string> positional_;
};

// Throws UsageError for an unknown option, a missing value, a flag given a value, an option
// given twice, or more than `max_positional` arguments that are not options.
ParsedOptions ParseOptions(const std::string& command, const std::vector<std::string>& args,
                           const std::vector<OptionSpec>& specs, std::size_t max_positional = 0);

// True when the arguments ask for the command's help ("--help" or "-h" anywhere).
bool AsksForHelp(const std::vector<std::string>& args);

}  // namespace pelliwog
