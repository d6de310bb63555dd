// The tool's subcommands. Each takes the arguments after its name, returns the exit code and
// throws UsageError or RunError for what the user must fix.
#pragma once

#include <string>
#include <vector>

namespace pelliwog {

struct Command {
  const char* name;
  const char* summary;  // one line in the tool's help
  const char* help;     // the command's --help text
  int (*run)(const std::vector<std::string>& args);
};

const std::vector<Command>& AllCommands();

// The tool's own --help: the commands and the exit codes.
std::string ToolHelp();

// Shared by every command's help.
extern const char kExitCodesHelp[];

int RunDistort(const std::vector<std::string>& args);
int RunBlank(const std::vector<std::string>& args);
int RunLensmap(const std::vector<std::string>& args);
int RunInspect(const std::vector<std::string>& args);
int RunConvert(const std::vector<std::string>& args);
int RunInvert(const std::vector<std::string>& args);
int RunPattern(const std::vector<std::string>& args);
int RunAbout(const std::vector<std::string>& args);

extern const char kDistortHelp[];
extern const char kBlankHelp[];
extern const char kLensmapHelp[];
extern const char kInspectHelp[];
extern const char kConvertHelp[];
extern const char kInvertHelp[];
extern const char kPatternHelp[];
extern const char kAboutHelp[];

}  // namespace pelliwog
