/*
 * Maps between stored types, OpenImageIO type descriptions and host depths with plain switches and
 * comparisons. Float is the fallback in each conversion that returns one of these types.
 */
#include "files/StoredTypes.h"

namespace pelliwog {

OIIO::TypeDesc TypeDescOf(StoredType type) {
  switch (type) {
    case StoredType::kUint8:
      return OIIO::TypeDesc::UINT8;
    case StoredType::kUint16:
      return OIIO::TypeDesc::UINT16;
    case StoredType::kHalf:
      return OIIO::TypeDesc::HALF;
    case StoredType::kFloat:
      break;
  }
  return OIIO::TypeDesc::FLOAT;
}

// Inverse of TypeDescOf for the four stored types. Others, such as UINT32 or DOUBLE, come out as
// kFloat, so the round trip does not restore them.
StoredType StoredTypeOf(OIIO::TypeDesc type) {
  if (type == OIIO::TypeDesc::UINT8) return StoredType::kUint8;
  if (type == OIIO::TypeDesc::UINT16) return StoredType::kUint16;
  if (type == OIIO::TypeDesc::HALF) return StoredType::kHalf;
  return StoredType::kFloat;
}

// Never gives kHalf, as no host depth holds half floats.
StoredType StoredTypeOf(headless::Depth depth) {
  switch (depth) {
    case headless::Depth::k8:
      return StoredType::kUint8;
    case headless::Depth::k16:
      return StoredType::kUint16;
    case headless::Depth::k32:
      break;
  }
  return StoredType::kFloat;
}

// Half goes to the 32-bit world, because neither integer depth can hold its negative values or
// those above 1. DepthOf(StoredTypeOf(depth)) gives back the same depth.
headless::Depth DepthOf(StoredType type) {
  switch (type) {
    case StoredType::kUint8:
      return headless::Depth::k8;
    case StoredType::kUint16:
      return headless::Depth::k16;
    case StoredType::kHalf:
    case StoredType::kFloat:
      break;
  }
  return headless::Depth::k32;
}

std::string DescribeType(OIIO::TypeDesc type) {
  if (type == OIIO::TypeDesc::UINT8) return "8-bit";
  if (type == OIIO::TypeDesc::UINT16) return "16-bit";
  if (type == OIIO::TypeDesc::FLOAT) return "32-bit float";
  if (type == OIIO::TypeDesc::HALF) return "half float";
  return type.c_str();
}

}  // namespace pelliwog
