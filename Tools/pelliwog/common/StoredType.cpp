/*
 * Maps a stored type to its name; the float case leaves the switch, so every path returns a
 * string.
 */
#include "common/StoredType.h"

namespace pelliwog {

const char* StoredTypeName(StoredType type) {
  switch (type) {
    case StoredType::kUint8:
      return "uint8";
    case StoredType::kUint16:
      return "uint16";
    case StoredType::kHalf:
      return "half";
    case StoredType::kFloat:
      break;
  }
  return "float";
}

}  // namespace pelliwog
