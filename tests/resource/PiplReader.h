// Reads a description resource (PiPL) back into its properties, in either platform's layout,
// checking the framing as it goes: header, vendor '8BIM', id 0, lengths, zero padding, the count
// and the end. Independent of the generator, so the tests never compare it with itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pipl_reader {

// Windows: little-endian after a 10-byte header. macOS: big-endian after an 8-byte header.
enum class Layout { kWindows, kMacOS };

struct Property {
  std::size_t offset = 0;  // of the property's vendor code
  std::string key;         // four characters, as the host names it ("kind")
  std::vector<std::uint8_t> data;
  bool big_endian = false;

  std::uint32_t U32() const;                   // data of exactly four bytes
  std::uint16_t U16(std::size_t index) const;  // index-th 16-bit value
  std::string FourCharCode() const;            // a four-byte code, as characters
  std::string PascalString() const;            // length byte, characters, zero padding
  std::string CString() const;                 // characters, zero terminator and padding
};

// Throws std::runtime_error saying where the framing is broken.
std::vector<Property> ReadPipl(const std::vector<std::uint8_t>& bytes, Layout layout);

}  // namespace pipl_reader
