/*
 * Decodes a PiPL resource into a list of properties and turns their raw data into numbers and
 * strings on request. ReadPipl walks the bytes with a Cursor and stores each property's data
 * undecoded, together with its byte order. The Property accessors later decode that data, using
 * the stored byte order where a number is involved. Departures from the layout throw
 * std::runtime_error, with the offset or the key in the message, so malformed input yields no
 * partial list.
 */
#include "PiplReader.h"

#include <stdexcept>

namespace pipl_reader {
namespace {

// Reads forward only, and at_ never passes the end. It keeps a reference to the bytes, so the
// vector must outlive the cursor.
class Cursor {
 public:
  Cursor(const std::vector<std::uint8_t>& bytes, bool big_endian)
      : bytes_(bytes), big_endian_(big_endian) {}

  // Width is at most 4, the size of the result. Both byte orders give the same number: at width 2,
  // big-endian 00 0D and little-endian 0D 00 are both 13.
  std::uint32_t Read(int width, const char* what) {
    Need(static_cast<std::size_t>(width), what);
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
      const std::uint32_t byte = bytes_[at_ + static_cast<std::size_t>(i)];
      // Big-endian puts the first byte highest: at width 4 the shifts run 24, 16, 8, 0, and in
      // little-endian 0, 8, 16, 24.
      value |= byte << (8 * (big_endian_ ? width - 1 - i : i));
    }
    at_ += static_cast<std::size_t>(width);
    return value;
  }
  // Going through the integer makes the text independent of the layout: little-endian "MIB8" reads
  // as 0x3842494D, whose bytes from the top are "8BIM".
  std::string Code(const char* what) {
    const std::uint32_t code = Read(4, what);
    return {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
            static_cast<char>(code >> 8), static_cast<char>(code)};
  }
  std::vector<std::uint8_t> Take(std::size_t count, const char* what) {
    Need(count, what);
    std::vector<std::uint8_t> taken(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                                    bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
    at_ += count;
    return taken;
  }
  std::size_t at() const { return at_; }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  void Need(std::size_t count, const char* what) const {
    // Compares with what is left instead of adding count to at_, so a huge length from the file
    // cannot wrap around and pass.
    if (bytes_.size() - at_ < count) {
      throw std::runtime_error(std::string("resource ends inside ") + what + " at offset " +
                               std::to_string(at_));
    }
  }

  const std::vector<std::uint8_t>& bytes_;
  bool big_endian_;
  std::size_t at_ = 0;
};

void Expect(bool condition, const std::string& message) {
  if (!condition) throw std::runtime_error(message);
}

// The text between `begin` and `end`, after checking that only zeros follow it.
std::string StripPadding(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end,
                         const std::string& key) {
  for (std::size_t i = end; i < bytes.size(); ++i) {
    Expect(bytes[i] == 0, "'" + key + "': non-zero byte in the string's padding");
  }
  // The whole data counts here, with length byte or terminator: "Distort" takes 1 + 7 = 8 bytes,
  // "EffectMain" 10 + 1 and one more zero, 12.
  Expect(bytes.size() % 4 == 0, "'" + key + "': string length is not a multiple of four");
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(begin),
                     bytes.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace

std::uint32_t Property::U32() const {
  Expect(data.size() == 4, "'" + key + "': expected 4 bytes of data");
  Cursor cursor(data, big_endian);
  return cursor.Read(4, key.c_str());
}

// The index counts 16-bit values, not bytes: index 1 is bytes 2 and 3. Longer data is accepted, so
// callers that care about the length check it themselves.
std::uint16_t Property::U16(std::size_t index) const {
  Expect(data.size() >= 2 * (index + 1), "'" + key + "': too short for its 16-bit values");
  // A cursor starts at the front of its vector, so the wanted pair is copied out first.
  std::vector<std::uint8_t> pair(data.begin() + static_cast<std::ptrdiff_t>(2 * index),
                                 data.begin() + static_cast<std::ptrdiff_t>(2 * index + 2));
  Cursor cursor(pair, big_endian);
  return static_cast<std::uint16_t>(cursor.Read(2, key.c_str()));
}

std::string Property::FourCharCode() const {
  Expect(data.size() == 4, "'" + key + "': expected a four-character code");
  Cursor cursor(data, big_endian);
  return cursor.Code(key.c_str());
}

std::string Property::PascalString() const {
  Expect(!data.empty(), "'" + key + "': empty Pascal string");
  // The first byte is the length: for "Pelliwog" it is 8, so the text is bytes 1 to 8, end is 9,
  // and three zeros fill up to 12.
  const std::size_t end = 1 + std::size_t{data[0]};
  Expect(end <= data.size(), "'" + key + "': Pascal string longer than its property");
  return StripPadding(data, 1, end, key);
}

// Ends at the first zero, so a non-zero byte anywhere after it is rejected as bad padding rather
// than ignored.
std::string Property::CString() const {
  std::size_t end = 0;
  while (end < data.size() && data[end] != 0) ++end;
  Expect(end < data.size(), "'" + key + "': C string without a terminator");
  return StripPadding(data, 0, end, key);
}

std::vector<Property> ReadPipl(const std::vector<std::uint8_t>& bytes, Layout layout) {
  const bool big_endian = layout == Layout::kMacOS;
  Cursor cursor(bytes, big_endian);
  // Only the Windows layout opens with this 16-bit word; from here on the two layouts differ in
  // byte order alone.
  if (layout == Layout::kWindows) {
    Expect(cursor.Read(2, "the header") == 1, "header: the first word is not 1");
  }
  Expect(cursor.Read(4, "the header") == 0, "header: the version is not 0");
  const std::uint32_t count = cursor.Read(4, "the header");

  std::vector<Property> properties;
  for (std::uint32_t i = 0; i < count; ++i) {
    Property property;
    // Taken before the header is read, so the offset is that of the vendor code.
    property.offset = cursor.at();
    property.big_endian = big_endian;
    const std::string where =
        "property " + std::to_string(i + 1) + " at offset " + std::to_string(property.offset);
    Expect(cursor.Code("a property header") == "8BIM", where + ": vendor is not '8BIM'");
    property.key = cursor.Code("a property header");
    Expect(cursor.Read(4, "a property header") == 0, where + ": id is not 0");
    const std::uint32_t length = cursor.Read(4, "a property header");
    property.data = cursor.Take(length, "a property's data");
    // The outer remainder turns 4 into 0 when the length already fits: length 2 gives 2 bytes of
    // padding, length 4 none. It depends on the length alone, not on the offset in the file, which
    // in the Windows layout is not a multiple of four.
    for (const std::uint8_t pad : cursor.Take((4 - length % 4) % 4, "a property's padding")) {
      Expect(pad == 0, where + ": non-zero padding");
    }
    properties.push_back(std::move(property));
  }
  // The count and the size must agree: too high a count runs out of bytes in the loop, too low a
  // one leaves bytes over and fails here.
  Expect(cursor.AtEnd(), "bytes left after " + std::to_string(count) + " properties");
  return properties;
}

}  // namespace pipl_reader
