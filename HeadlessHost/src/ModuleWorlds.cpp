/*
 * Makes pixel worlds for a module and keeps ownership of them, keyed by pixel address. New hands
 * out a copy of the description, and Dispose and Find recognise a world by its `data` pointer
 * alone. One mutex guards the map.
 */
#include "ModuleWorlds.h"

#include <new>
#include <stdexcept>

namespace headless {

PF_Err ModuleWorlds::New(A_long width, A_long height, Depth depth, PF_EffectWorld* world) {
  std::unique_ptr<World> made;
  try {
    made = std::make_unique<World>(width, height, depth);
  } catch (const std::bad_alloc&) {
    return PF_Err_OUT_OF_MEMORY;
  } catch (const std::invalid_argument&) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  if (!made->get()->data) {
    return PF_Err_BAD_CALLBACK_PARAM;  // an empty world has no pixels to be known by
  }
  *world = *made->get();
  std::lock_guard<std::mutex> lock(mutex_);
  worlds_.emplace(world->data, std::move(made));
  return PF_Err_NONE;
}

PF_Err ModuleWorlds::Dispose(PF_EffectWorld* world) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = worlds_.find(world->data);
  if (found == worlds_.end()) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  // Frees the pixels; clearing the caller's description afterwards makes a second Dispose of it
  // fail, as null is never a key.
  worlds_.erase(found);
  *world = PF_EffectWorld{};
  return PF_Err_NONE;
}

std::optional<KnownWorld> ModuleWorlds::Find(const PF_EffectWorld& world) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = worlds_.find(world.data);
  if (found == worlds_.end()) {
    return std::nullopt;
  }
  return KnownWorld{*found->second->get(), found->second->depth()};
}

}  // namespace headless
