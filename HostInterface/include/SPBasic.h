// The basic suite through which every other suite is acquired and released by name and version.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "A.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t SPErr;

// One byte on macOS, four elsewhere.
#if defined(PELLIWOG_HOST_MAC_TYPES)
typedef uint8_t SPBoolean;
#else
typedef int32_t SPBoolean;
#endif

typedef struct SPBasicSuite {
  SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
  SPErr (*ReleaseSuite)(const char* name, int32_t version);
  SPBoolean (*IsEqual)(const char* token1, const char* token2);
  SPErr (*AllocateBlock)(size_t size, void** block);
  SPErr (*FreeBlock)(void* block);
  SPErr (*ReallocateBlock)(void* block, size_t new_size, void** new_block);
  SPErr (*Undefined)(void);
} SPBasicSuite;

#ifdef __cplusplus
}
#endif
