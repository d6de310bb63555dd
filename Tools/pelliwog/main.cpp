// pelliwog: runs the effect module on image files through the headless host.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "commands/Commands.h"
#include "common/Errors.h"
#include "common/Stderr.h"
#include "files/AtomicWrite.h"
#include "options/Arguments.h"

namespace pelliwog {
namespace {

int Fail(const std::string& message, int code) {
  PrintLine("error", OneLine(message));
  return code;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) {
    // Missing arguments are a usage error, so the help goes to stderr with kExitUsage; help asked
    // for goes to stdout with kExitOk.
    PrintStderr(ToolHelp());
    return kExitUsage;
  }
  const std::string& name = args[0];
  if (name == "--help" || name == "-h" || name == "help") {
    std::fputs(ToolHelp().c_str(), stdout);
    return kExitOk;
  }
  for (const Command& command : AllCommands()) {
    if (name != command.name) continue;
    // The command name is dropped, so a command sees its own arguments only.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Tested before command.run, so a request for help wins over whatever else was given and the
    // command never starts.
    if (AsksForHelp(rest)) {
      std::printf("%s\n%s", command.help, kExitCodesHelp);
      return kExitOk;
    }
    return command.run(rest);
  }
  throw UsageError("unknown command '" + name + "' (see pelliwog --help)");
}

}  // namespace
}  // namespace pelliwog

int main(int argc, char** argv) {
  using namespace pelliwog;
  // Comes before Run, so the cleanup is in place before a command starts.
  InstallInterruptCleanup();
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    return Fail(error.what(), kExitUsage);
  } catch (const RunError& error) {
    return Fail(error.what(), kExitRunFailed);
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so this handler must stay above the general one,
    // which would print the library's own text.
    return Fail("out of memory", kExitRunFailed);
  } catch (const std::exception& error) {
    return Fail(error.what(), kExitRunFailed);
  }
}
