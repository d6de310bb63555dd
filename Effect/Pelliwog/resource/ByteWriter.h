// Appends integers to a byte vector in a chosen byte order: the Windows resource is little-endian,
// the macOS resource file big-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelliwog_resource {

enum class ByteOrder { kLittle, kBig };

class ByteWriter {
 public:
  explicit ByteWriter(ByteOrder order) : order_(order) {}

  void U8(std::uint8_t value) { bytes_.push_back(value); }
  void U16(std::uint16_t value) { Unsigned(value, 2); }
  void U24(std::uint32_t value) { Unsigned(value, 3); }
  void U32(std::uint32_t value) { Unsigned(value, 4); }
  void Bytes(const std::vector<std::uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  void Text(const std::string& text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
  // Zero bytes up to the next multiple of `alignment`, counted from byte `from`.
  void PadFrom(std::size_t from, std::size_t alignment) {
    Zeros((alignment - (bytes_.size() - from) % alignment) % alignment);
  }
  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  void Unsigned(std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
      int shift = 8 * (order_ == ByteOrder::kLittle ? i : width - 1 - i);
      bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  }

  ByteOrder order_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace pelliwog_resource
