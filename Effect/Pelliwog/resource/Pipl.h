// The effect's description resource (PiPL): the properties the host reads when it scans its
// plug-ins, in their order, and their byte layout on Windows and on macOS.
//
// Layout shared by both platforms: a header, then the properties back to back. Each property is
// vendor '8BIM', key, id 0, data length, the data, and zero bytes up to the next multiple of four
// counted from the start of the data. String data is padded inside its length, numbers outside.
// Windows stores every integer (four-character codes included) little-endian after a 10-byte
// header (16-bit 1, 32-bit 0, 32-bit count); macOS stores them big-endian after an 8-byte header
// (32-bit 0, 32-bit count).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelliwog_resource {

struct PiplValues {
  std::uint32_t kind = 0;
  std::string name;
  std::string match_name;
  std::string category;
  std::string entry_point;
  std::uint16_t api_major = 0;
  std::uint16_t api_minor = 0;
  std::uint32_t version = 0;
  std::uint32_t out_flags = 0;
  std::uint32_t out_flags2 = 0;
  std::string support_url;
};

enum class PiplPlatform { kWindows, kMacOS };

struct PiplProperty {
  std::uint32_t key = 0;           // four-character code, first character in the high byte
  std::vector<std::uint8_t> data;  // in the platform's byte order, string padding included
};

constexpr std::uint32_t FourCharCode(const char (&code)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

// The fourteen properties in the order the host expects. The two code-entry properties name the
// entry point for the platform's processors: Windows ARM64 and x64, or macOS x86-64 and arm64.
// Throws std::invalid_argument for a string too long for a Pascal string.
std::vector<PiplProperty> PiplProperties(const PiplValues& values, PiplPlatform platform);

// The resource's bytes: header and properties.
std::vector<std::uint8_t> EncodePipl(const std::vector<PiplProperty>& properties,
                                     PiplPlatform platform);

}  // namespace pelliwog_resource
