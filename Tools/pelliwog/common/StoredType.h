// The sample types image files store, as far as precision is concerned: the one name the tool
// has for them, in map files, plates and outputs alike. Other types (32-bit integers, doubles)
// are read into floats and have a float's precision.
#pragma once

namespace pelliwog {

enum class StoredType { kUint8, kUint16, kHalf, kFloat };

// "uint8", "uint16", "half" or "float", as --type spells them.
const char* StoredTypeName(StoredType type);

}  // namespace pelliwog
