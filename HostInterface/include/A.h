// Basic scalar types and the general error codes of the host's plug-in interface.
//
// This folder is our own stand-in for the host's published headers. Every record the host and the
// module exchange is declared whole, reserved members included, with the host's names, member
// order, sizes and offsets (held by tests/interface/HostLayoutTest.cpp), so that a module built
// here runs in the real host and the effect compiles unchanged against the vendor's SDK instead.
#pragma once

#include <stdint.h>

// On macOS the host's headers spell a few types through the system's own Handle, Boolean and
// Fixed. A build for another system can take those spellings too (PELLIWOG_MAC_SPELLINGS), to
// show that the code compiles with both.
#if defined(__APPLE__)
#include <MacTypes.h>
#define PELLIWOG_HOST_MAC_TYPES 1
#elif defined(PELLIWOG_MAC_SPELLINGS)
typedef char* Ptr;
typedef Ptr* Handle;
typedef unsigned char Boolean;
typedef int32_t Fixed;
#define PELLIWOG_HOST_MAC_TYPES 1
#endif

typedef char A_char;
typedef uint8_t A_u_char;
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef int32_t A_long;
typedef uint32_t A_u_long;
typedef int64_t A_longlong;
typedef uint64_t A_u_longlong;
typedef double A_FpLong;
typedef float A_FpShort;
typedef A_u_char A_Boolean;
typedef A_u_longlong A_HandleSize;
typedef A_long A_Err;

// A time on the host's timeline: value / scale seconds. Used here only through pointers.
typedef struct A_Time A_Time;

enum {
  A_Err_NONE = 0,
  A_Err_GENERIC = 1,
  A_Err_STRUCT = 2,
  A_Err_PARAMETER = 3,
  A_Err_ALLOC = 4,
  A_Err_MISSING_SUITE = 13
};
