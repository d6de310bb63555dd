/*
 * Loads an effect module's shared library and learns from the module itself what it is called and
 * where it starts. Load opens the file, calls the module's registration function with
 * RecordRegistration as the callback, then looks up the entry point that the callback recorded. A
 * thread-local pointer ties the callback to the load running on the same thread. A failed load
 * yields null and, if the caller passed `error`, a message.
 */
#include "headless/Module.h"

#include <filesystem>
#include <system_error>

#include "DynamicLibrary.h"

namespace headless {
namespace {

constexpr char kRegistrationEntryPoint[] = "PluginDataEntryFunction2";
// The command entry point of a module that registers none.
constexpr char kDefaultEntryPoint[] = "EffectMain";
constexpr char kHostName[] = "Headless Host";
constexpr char kHostVersion[] = "1.0";

// The registration under way on this thread, and what the callback answers. The callback trusts it
// rather than the pointer the module hands back, so a module that passes something else cannot
// make the host write astray.
struct RegistrationUnderWay {
  Registration* registration;
  PF_Err reply;
};
thread_local const RegistrationUnderWay* t_registering = nullptr;

// Copies the text, so the record outlives the module's own memory; null becomes an empty string.
std::string Text(const A_u_char* text) {
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

PF_Err RecordRegistration(PF_PluginDataPtr inPtr, const A_u_char* inNameZ,
                          const A_u_char* inMatchNameZ, const A_u_char* inCategoryZ,
                          const A_u_char* inEntryPointNameZ, A_long inkind,
                          A_long inApiVersionMajor, A_long inApiVersionMinor, A_long inReservedInfo,
                          const A_u_char* inSupportURLZ) {
  // No load is under way on this thread, so there is no record to fill.
  if (!t_registering) {
    return PF_Err_INVALID_CALLBACK;
  }
  Registration* registration = t_registering->registration;
  // Counted before the pointer check, so a call with the wrong pointer still shows in `calls`.
  ++registration->calls;
  if (reinterpret_cast<Registration*>(inPtr) != registration) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  // A further call overwrites these fields: after two good calls `calls` is 2 and the second
  // registration stands.
  registration->name = Text(inNameZ);
  registration->match_name = Text(inMatchNameZ);
  registration->category = Text(inCategoryZ);
  registration->entry_point = Text(inEntryPointNameZ);
  registration->kind = inkind;
  registration->api_major = inApiVersionMajor;
  registration->api_minor = inApiVersionMinor;
  registration->reserved_info = inReservedInfo;
  registration->support_url = Text(inSupportURLZ);
  return t_registering->reply;
}

}  // namespace

std::unique_ptr<Module> Module::Load(const std::string& path, std::string* error,
                                     SPBasicSuite* basic, PF_Err reply) {
  auto fail = [&](const std::string& message) {
    if (error) {
      *error = message;
    }
    return nullptr;
  };
  // With an error_code, exists() answers false on failure instead of throwing.
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) {
    return fail("no module file at '" + path + "'");
  }
  std::string reason;
  void* library = OpenLibrary(path, &reason);
  if (!library) {
    return fail("'" + path + "' is not a loadable module: " + reason);
  }
  // From here the Module owns the library, so each failure return below also closes it through the
  // destructor.
  std::unique_ptr<Module> module(new Module());
  module->library_ = library;

  auto entry = reinterpret_cast<PF_PluginDataEntryFunction2Ptr>(
      FindSymbol(library, kRegistrationEntryPoint));
  if (!entry) {
    return fail("'" + path + "' is not an effect module: it does not export " +
                kRegistrationEntryPoint);
  }
  const RegistrationUnderWay under_way{&module->registration_, reply};
  t_registering = &under_way;
  // The module's own result is kept for the caller; an error in it does not fail the load here.
  module->registration_result_ = entry(reinterpret_cast<PF_PluginDataPtr>(&module->registration_),
                                       RecordRegistration, basic, kHostName, kHostVersion);
  // `under_way` lives in this call's frame, so the pointer must not outlast it.
  t_registering = nullptr;

  // Empty when the module never registered, was refused, or gave no entry point name.
  const std::string entry_point = module->registration_.entry_point.empty()
                                      ? kDefaultEntryPoint
                                      : module->registration_.entry_point;
  module->effect_main_ =
      reinterpret_cast<PF_EffectMainPtr>(FindSymbol(library, entry_point.c_str()));
  if (!module->effect_main_) {
    return fail("'" + path + "' does not export its entry point " + entry_point);
  }
  return module;
}

Module::~Module() {
  if (library_) {
    CloseLibrary(library_);
  }
}

}  // namespace headless
