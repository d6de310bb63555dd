// The platform seam for loading a module: dlopen on POSIX systems, LoadLibrary on Windows.
#pragma once

#include <string>

namespace headless {

// Opens the library at `path`; returns null and sets `error` to the system's reason on failure.
void* OpenLibrary(const std::string& path, std::string* error);
// The address of an exported function, or null when the library does not export `name`.
void* FindSymbol(void* library, const char* name);
void CloseLibrary(void* library);

}  // namespace headless
