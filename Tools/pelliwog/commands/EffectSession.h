// The effect module loaded through the headless host and set up as the host does once per
// session (global setup, then parameter setup); frames then render through the module's own
// pre-render and render passes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "headless/Host.h"

namespace pelliwog {

// The module to load: --module if given, else $PELLIWOG_MODULE, else Pelliwog.so beside the
// running executable.
std::string ModulePath(const std::optional<std::string>& option);

class EffectSession {
 public:
  // `threads`: iterate workers per frame, 0 for one per core. Throws RunError naming the module
  // when it fails to load or to set up.
  EffectSession(const std::string& module_path, int threads);

  // Renders one frame; the result has the map's size and depth. Throws RunError naming `what`
  // and the effect's error code.
  std::unique_ptr<headless::World> Render(const headless::FrameParams& params, headless::World& map,
                                          headless::World* input, const std::string& what);

  // The texts the effect reports: its About command and its Help button.
  std::string AboutText();
  std::string HelpText();

 private:
  // Throws RunError for a non-zero code, with the effect's own message when it left one.
  void Check(PF_Err err, const std::string& what);

  std::string module_path_;
  std::unique_ptr<headless::Host> host_;
};

}  // namespace pelliwog
