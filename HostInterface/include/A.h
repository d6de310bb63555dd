// Basic scalar types and the general error codes of the host's plug-in interface.
//
// This folder is our own stand-in for the host's published headers: it declares only what
// Pelliwog and the headless host use, with the host's names, argument orders and constant
// values, so that the effect compiles unchanged against the vendor's SDK instead.
#pragma once

#include <stdint.h>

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

enum {
  A_Err_NONE = 0,
  A_Err_GENERIC = 1,
  A_Err_STRUCT = 2,
  A_Err_PARAMETER = 3,
  A_Err_ALLOC = 4,
  A_Err_MISSING_SUITE = 13
};
