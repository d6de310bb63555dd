/*
 * Splits a subcommand's words into options and positional arguments in one pass. ParseOptions
 * matches each dashed word against the caller's specs and stores its value under the long name, so
 * ParsedOptions is queried by that name even when the alias was typed. The first problem met
 * throws UsageError, prefixed with the command.
 */
#include "options/Arguments.h"

#include <algorithm>

#include "common/Errors.h"

namespace pelliwog {

ParsedOptions::ParsedOptions(std::string command, std::map<std::string, std::string> values,
                             std::vector<std::string> positional)
    : command_(std::move(command)),
      values_(std::move(values)),
      positional_(std::move(positional)) {}

bool ParsedOptions::Has(const std::string& name) const { return values_.count(name) != 0; }

std::optional<std::string> ParsedOptions::Find(const std::string& name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

const std::string& ParsedOptions::Required(const std::string& name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) throw UsageError(command_ + ": " + name + " is required");
  return found->second;
}

namespace {

const OptionSpec* FindSpec(const std::vector<OptionSpec>& specs, const std::string& word) {
  for (const OptionSpec& spec : specs) {
    if (word == spec.name || (!spec.alias.empty() && word == spec.alias)) return &spec;
  }
  return nullptr;
}

}  // namespace

ParsedOptions ParseOptions(const std::string& command, const std::vector<std::string>& args,
                           const std::vector<OptionSpec>& specs, std::size_t max_positional) {
  std::map<std::string, std::string> values;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty word or a lone "-" counts as positional, while "-5" is looked up as an option.
    if (arg.size() < 2 || arg[0] != '-') {
      if (positional.size() == max_positional) {
        throw UsageError(command + ": unexpected argument '" + arg + "'");
      }
      positional.push_back(arg);
      continue;
    }
    // "--name=value" carries its value in the same word.
    const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    // Without an equals sign the count is npos and the whole word is kept. "--size=10" gives
    // "--size", but "-o=x" is not split and is looked up whole.
    const std::string word = arg.substr(0, equals);
    const OptionSpec* spec = FindSpec(specs, word);
    if (spec == nullptr) {
      throw UsageError(command + ": unknown option " + word + " (see pelliwog " + command +
                       " --help)");
    }
    // Keyed by long name, so "-o a --output b" is caught as a repeat.
    if (values.count(spec->name) != 0) {
      throw UsageError(command + ": " + spec->name + " given twice");
    }
    std::string value;
    if (spec->takes_value) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next word is taken even if it starts with a dash; advancing i keeps it from being
        // parsed again.
        value = args[++i];
      } else {
        throw UsageError(command + ": " + spec->name + " needs a value");
      }
      // Rejects "--size=" too, so an empty stored value can only belong to a flag.
      if (value.empty()) throw UsageError(command + ": " + spec->name + " needs a value");
    } else if (equals != std::string::npos) {
      throw UsageError(command + ": " + spec->name + " takes no value");
    }
    values.emplace(spec->name, std::move(value));
  }
  return ParsedOptions(command, std::move(values), std::move(positional));
}

bool AsksForHelp(const std::vector<std::string>& args) {
  // Scans the raw words without specs, so it also matches a "--help" that stands as another
  // option's value.
  return std::any_of(args.begin(), args.end(),
                     [](const std::string& arg) { return arg == "--help" || arg == "-h"; });
}

}  // namespace pelliwog
