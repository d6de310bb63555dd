/*
 * Implements the library seam with the Win32 loader, turning a failed load into readable text.
 */
#include <windows.h>

#include "DynamicLibrary.h"

namespace headless {

void* OpenLibrary(const std::string& path, std::string* error) {
  HMODULE library = LoadLibraryA(path.c_str());
  if (!library) {
    // Read at once, because a later system call may overwrite the thread's last error.
    const DWORD code = GetLastError();
    char text[512] = {};
    // Inserts are ignored because no arguments are supplied for them; a zero length falls back to
    // the numeric code.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
    *error = length ? std::string(text, length) : "system error " + std::to_string(code);
  }
  return library;
}

void* FindSymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace headless
