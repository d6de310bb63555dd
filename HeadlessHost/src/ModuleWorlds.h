// Worlds a module asked the host for through PF_NewWorld, kept until it disposes of them.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "headless/World.h"

namespace headless {

// Pixels the host owns, as the host itself describes them: a module's copy of the description may
// have been changed, the host's has not.
struct KnownWorld {
  PF_EffectWorld world;
  Depth depth;
};

class ModuleWorlds {
 public:
  // Fills `world` with a new world's description; PF_Err_OUT_OF_MEMORY when it cannot be had.
  PF_Err New(A_long width, A_long height, Depth depth, PF_EffectWorld* world);
  // PF_Err_BAD_CALLBACK_PARAM for a world this host did not make.
  PF_Err Dispose(PF_EffectWorld* world);
  // The world whose pixels `world` describes, if this host made it.
  std::optional<KnownWorld> Find(const PF_EffectWorld& world) const;

 private:
  mutable std::mutex mutex_;
  std::map<const void*, std::unique_ptr<World>> worlds_;  // by pixel address
};

}  // namespace headless
