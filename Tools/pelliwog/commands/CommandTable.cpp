/*
 * Keeps the subcommands in one table that pairs each name with its summary, help text and entry
 * function, and builds the tool's own help from the same rows. A command added to the table
 * therefore appears in that help too, at the position of its row.
 */
#include "commands/Commands.h"

namespace pelliwog {

const char kExitCodesHelp[] =
    "Exit codes: 0 done; 1 a file, format or the effect module failed; 2 the command line is\n"
    "malformed; 130 interrupted (SIGINT or SIGTERM; the file being written is discarded).\n"
    "Errors are one line on stderr: \"pelliwog: error: ...\".\n";

const std::vector<Command>& AllCommands() {
  // Built on the first call and kept until exit, so callers may hold the reference.
  static const std::vector<Command> commands = {
      {"distort", "redraw an image or a sequence through an ST map", kDistortHelp, RunDistort},
      {"blank", "write the identity ST map", kBlankHelp, RunBlank},
      {"lensmap", "write the ST map of a Brown-Conrady lens", kLensmapHelp, RunLensmap},
      {"inspect", "report an ST map's convention, orientation and precision", kInspectHelp,
       RunInspect},
      {"convert", "rewrite a map in the effect's convention, or as pixel coordinates", kConvertHelp,
       RunConvert},
      {"invert", "write the inverse of an ST map (undistort <-> redistort)", kInvertHelp,
       RunInvert},
      {"pattern", "write a test chart", kPatternHelp, RunPattern},
      {"about", "print the effect's About and Help texts", kAboutHelp, RunAbout},
  };
  return commands;
}

std::string ToolHelp() {
  std::string help =
      "usage: pelliwog COMMAND [options]    (pelliwog COMMAND --help for its options)\n"
      "\n"
      "Runs the Pelliwog effect module outside its host: image files in, the module's own\n"
      "pixels out.\n"
      "\n"
      "Commands:\n";
  for (const Command& command : AllCommands()) {
    std::string name = command.name;
    // Pads the name to ten columns, "blank" with five spaces; resize would also cut a longer name.
    name.resize(10, ' ');
    help += "  " + name + command.summary + "\n";
  }
  return help + "\n" + kExitCodesHelp;
}

}  // namespace pelliwog
