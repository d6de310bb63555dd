// in_data->utils->ansi: text written into the host's records, never past the destination's size.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "CommandContext.h"
#include "ServiceTables.h"
#include "headless/Services.h"

namespace headless {
namespace {

int AnsiSprintf(A_char* buffer, const A_char* format, ...) {
  const ServiceCall call(service::kAnsiSprintf);
  if (const auto stop = call.Stop()) {
    return *stop;
  }
  if (!buffer || !format) {
    return 0;
  }
  const std::size_t capacity = call.command().TextCapacity(buffer);
  va_list args;
  va_start(args, format);
  const int wanted = std::vsnprintf(buffer, capacity, format, args);
  va_end(args);
  if (wanted < 0) {
    buffer[0] = '\0';
    return 0;
  }
  // The count of characters written, as a truncating sprintf reports it.
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(wanted), capacity - 1));
}

A_char* AnsiStrcpy(A_char* dest, const A_char* src) {
  const ServiceCall call(service::kAnsiStrcpy);
  if (call.Stop() || !dest || !src) {
    return nullptr;
  }
  const std::size_t capacity = call.command().TextCapacity(dest);
  // Reads no further than the destination can hold, so an unterminated source is safe too.
  const void* end = std::memchr(src, '\0', capacity - 1);
  const std::size_t length =
      end ? static_cast<std::size_t>(static_cast<const A_char*>(end) - src) : capacity - 1;
  std::memmove(dest, src, length);
  dest[length] = '\0';
  return dest;
}

}  // namespace

PF_ANSICallbacksBlock AnsiCallbacks() {
  PF_ANSICallbacksBlock ansi{};
  ansi.sprintf = AnsiSprintf;
  ansi.strcpy = AnsiStrcpy;
  return ansi;
}

}  // namespace headless
