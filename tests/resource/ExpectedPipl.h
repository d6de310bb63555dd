// The Windows description resource as the host reads it, written out by hand from its layout so
// that the generated resource is never compared with itself. Integers and four-character codes
// are little-endian (vendor '8BIM' reads "MIB8", key 'kind' reads "dnik"); each property is
// vendor, key, id 0, length, data, then zeros to a multiple of four counted from its data.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace expected_pipl {

using namespace std::string_view_literals;

// Adjacent pieces keep a hex escape from running into the characters after it.
constexpr std::string_view kWindows =
    // 0: version word 1, reserved 0, 14 properties
    "\x01\x00"
    "\x00\x00\x00\x00"
    "\x0e\x00\x00\x00"
    // 10: kind: 'eFKT'
    "MIB8"
    "dnik"
    "\x00\x00\x00\x00"
    "\x04\x00\x00\x00"
    "TKFe"
    // 30: name: Pascal "Pelliwog", padded inside the length to 12
    "MIB8"
    "eman"
    "\x00\x00\x00\x00"
    "\x0c\x00\x00\x00"
    "\x08"
    "Pelliwog"
    "\x00\x00\x00"
    // 58: catg: Pascal "Distort", 8 bytes exactly
    "MIB8"
    "gtac"
    "\x00\x00\x00\x00"
    "\x08\x00\x00\x00"
    "\x07"
    "Distort"
    // 82: wa64: C string "EffectMain", terminator and one more zero
    "MIB8"
    "46aw"
    "\x00\x00\x00\x00"
    "\x0c\x00\x00\x00"
    "EffectMain"
    "\x00\x00"
    // 110: 8664: the x86-64 entry, the same string
    "MIB8"
    "4668"
    "\x00\x00\x00\x00"
    "\x0c\x00\x00\x00"
    "EffectMain"
    "\x00\x00"
    // 138: ePVR: 2.0
    "MIB8"
    "RVPe"
    "\x00\x00\x00\x00"
    "\x04\x00\x00\x00"
    "\x02\x00\x00\x00"
    // 158: eSVR: 13, 29
    "MIB8"
    "RVSe"
    "\x00\x00\x00\x00"
    "\x04\x00\x00\x00"
    "\x0d\x00"
    "\x1d\x00"
    // 178: eVER: 0x00080601
    "MIB8"
    "REVe"
    "\x00\x00\x00\x00"
    "\x04\x00\x00\x00"
    "\x01\x06\x08\x00"
    // 198: eINF: 16-bit 0, then two padding bytes outside the length
    "MIB8"
    "FNIe"
    "\x00\x00\x00\x00"
    "\x02\x00\x00\x00"
    "\x00\x00"
    "\x00\x00"
    // 218: eGLO: 0x06000404
    "MIB8"
    "OLGe"
    "\x00\x00\x00\x00"
    "\x04\x00\x00\x00"
    "\x04\x04\x00\x06"
    // 238: eGL2: 0x08001400
    "MIB8"
    "2LGe"
    "\x00\x00\x00\x00"
    "\x04\x00\x00\x00"
    "\x00\x14\x00\x08"
    // 258: eMNA: Pascal "Pelliwog"
    "MIB8"
    "ANMe"
    "\x00\x00\x00\x00"
    "\x0c\x00\x00\x00"
    "\x08"
    "Pelliwog"
    "\x00\x00\x00"
    // 286: aeFL: 0
    "MIB8"
    "LFea"
    "\x00\x00\x00\x00"
    "\x04\x00\x00\x00"
    "\x00\x00\x00\x00"
    // 306: eURL: Pascal string of the 31-character support address, 32 bytes
    "MIB8"
    "LRUe"
    "\x00\x00\x00\x00"
    "\x20\x00\x00\x00"
    "\x1f"
    "https://pelliwog.example/issues"
    // 354: end
    ""sv;

constexpr std::size_t kSize = 354;

struct PropertyStart {
  std::size_t offset;
  std::string_view key;  // as the host names it
};

constexpr std::array<PropertyStart, 14> kPropertyStarts = {{{10, "kind"},
                                                            {30, "name"},
                                                            {58, "catg"},
                                                            {82, "wa64"},
                                                            {110, "8664"},
                                                            {138, "ePVR"},
                                                            {158, "eSVR"},
                                                            {178, "eVER"},
                                                            {198, "eINF"},
                                                            {218, "eGLO"},
                                                            {238, "eGL2"},
                                                            {258, "eMNA"},
                                                            {286, "aeFL"},
                                                            {306, "eURL"}}};

}  // namespace expected_pipl
