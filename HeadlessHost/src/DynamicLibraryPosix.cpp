#include <dlfcn.h>

#include "DynamicLibrary.h"

namespace headless {

void* OpenLibrary(const std::string& path, std::string* error) {
  // RTLD_LOCAL keeps the module's symbols to itself, as two plug-ins loaded side by side need.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    *error = reason ? reason : "unknown loader error";
  }
  return library;
}

void* FindSymbol(void* library, const char* name) { return dlsym(library, name); }

void CloseLibrary(void* library) { dlclose(library); }

}  // namespace headless
