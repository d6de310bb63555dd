// A built effect module loaded at run time, the way the host finds it: by path, through its two
// exported entry points, never by linking.
#pragma once

#include <memory>
#include <string>

#include "AE_Effect.h"

namespace headless {

struct Registration {
  std::string name;
  std::string match_name;
  std::string category;
  std::string entry_point;
  A_long kind = 0;
  A_long api_major = 0;
  A_long api_minor = 0;
  A_long reserved_info = 0;
  std::string support_url;
  int calls = 0;  // how many times the module called the registration callback
};

class Module {
 public:
  // Loads the module and calls PluginDataEntryFunction2, which receives `basic` as the host's
  // basic suite and a registration callback that answers `reply`. Returns null and sets `error`
  // when the module cannot be loaded or lacks an entry point.
  static std::unique_ptr<Module> Load(const std::string& path, std::string* error,
                                      SPBasicSuite* basic = nullptr, PF_Err reply = PF_Err_NONE);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  const Registration& registration() const { return registration_; }
  PF_Err registration_result() const { return registration_result_; }
  PF_EffectMainPtr effect_main() const { return effect_main_; }

 private:
  Module() = default;
  void* library_ = nullptr;
  PF_EffectMainPtr effect_main_ = nullptr;
  Registration registration_;
  PF_Err registration_result_ = PF_Err_NONE;
};

}  // namespace headless
