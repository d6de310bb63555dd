// pelliwog about: the effect's About and Help texts, as the module reports them.
#include <cstdio>

#include "commands/Commands.h"
#include "commands/EffectSession.h"
#include "common/Errors.h"
#include "options/AboutJob.h"

namespace pelliwog {

// Opens a session on the effect module, fetches its two texts and prints them to stdout with a
// blank line between. The session gets a thread count of 1, since nothing is rendered here.
const char kAboutHelp[] =
    "usage: pelliwog about [--module PATH]\n"
    "\n"
    "Prints the effect's About text (its About command) and its Help text (what its Help\n"
    "button shows).\n"
    "\n"
    "  --module PATH      effect module; default $PELLIWOG_MODULE, else Pelliwog.so beside\n"
    "                     this program\n";

namespace {

int About(const AboutJob& job) {
  EffectSession effect(ModulePath(job.module), 1);
  const std::string about = effect.AboutText();
  const std::string help = effect.HelpText();
  std::printf("%s\n\n%s", about.c_str(), help.c_str());
  // Ends the output with exactly one line break when the text lacks its own; back() is undefined
  // on an empty string, hence the test before it.
  if (!help.empty() && help.back() != '\n') std::printf("\n");
  return kExitOk;
}

}  // namespace

int RunAbout(const std::vector<std::string>& args) { return About(ParseAboutJob(args)); }

}  // namespace pelliwog
