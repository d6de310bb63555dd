/*
 * Turns the plug-in's values into description properties, then into the resource's bytes.
 * PiplProperties encodes each value through a PropertyList, which fixes the byte order of the
 * data; EncodePipl adds the header, keys and lengths and copies that data unchanged. Both calls
 * must therefore get the same platform, or numbers inside the data would disagree with the fields
 * around them.
 */
#include "Pipl.h"

#include <stdexcept>

#include "ByteWriter.h"

namespace pelliwog_resource {
namespace {

constexpr std::uint32_t kVendor = FourCharCode("8BIM");
// The description format's own version, 2.0; no constant of the code reports it.
constexpr std::uint16_t kPiplVersionMajor = 2;
constexpr std::uint16_t kPiplVersionMinor = 0;

ByteOrder OrderOf(PiplPlatform platform) {
  return platform == PiplPlatform::kWindows ? ByteOrder::kLittle : ByteOrder::kBig;
}

// Collects properties in call order, which becomes their order in the resource. Keys are char[5]
// references, so a literal that is not four characters long does not compile.
class PropertyList {
 public:
  explicit PropertyList(PiplPlatform platform) : order_(OrderOf(platform)) {}

  // Two separate 16-bit writes keep `first` in front in either byte order: 2 and 0 give 02 00 00
  // 00 on Windows, 00 02 00 00 on macOS.
  void U16Pair(const char (&key)[5], std::uint16_t first, std::uint16_t second) {
    ByteWriter data(order_);
    data.U16(first);
    data.U16(second);
    Add(key, data);
  }
  void U16(const char (&key)[5], std::uint16_t value) {
    ByteWriter data(order_);
    data.U16(value);
    Add(key, data);
  }
  void U32(const char (&key)[5], std::uint32_t value) {
    ByteWriter data(order_);
    data.U32(value);
    Add(key, data);
  }
  void PascalString(const char (&key)[5], const std::string& text) {
    // The length is stored in one byte, so a longer text would be cut to a wrong count.
    if (text.size() > 255) {
      throw std::invalid_argument(std::string("'") + key +
                                  "' is longer than 255 characters: " + text);
    }
    ByteWriter data(order_);
    data.U8(static_cast<std::uint8_t>(text.size()));
    data.Text(text);
    // The length byte counts in the padding but leaves the zeros out of its own value: "Warp"
    // takes 1 + 4 bytes and grows to 8, and an empty text becomes four zeros.
    data.PadFrom(0, 4);
    Add(key, data);
  }
  void CString(const char (&key)[5], const std::string& text) {
    ByteWriter data(order_);
    data.Text(text);
    data.U8(0);
    data.PadFrom(0, 4);
    Add(key, data);
  }

  // Moves the list out, so this is the last call on the object.
  std::vector<PiplProperty> Take() { return std::move(properties_); }

 private:
  void Add(const char (&key)[5], const ByteWriter& data) {
    properties_.push_back(PiplProperty{FourCharCode(key), data.bytes()});
  }

  ByteOrder order_;
  std::vector<PiplProperty> properties_;
};

}  // namespace

std::vector<PiplProperty> PiplProperties(const PiplValues& values, PiplPlatform platform) {
  PropertyList list(platform);
  list.U32("kind", values.kind);
  list.PascalString("name", values.name);
  list.PascalString("catg", values.category);
  if (platform == PiplPlatform::kWindows) {
    list.CString("wa64", values.entry_point);
    list.CString("8664", values.entry_point);
  } else {
    list.CString("mi64", values.entry_point);
    list.CString("ma64", values.entry_point);
  }
  list.U16Pair("ePVR", kPiplVersionMajor, kPiplVersionMinor);
  list.U16Pair("eSVR", values.api_major, values.api_minor);
  list.U32("eVER", values.version);
  // Its data is two bytes long: the stored length stays 2, and EncodePipl adds two zeros after it.
  list.U16("eINF", 0);
  list.U32("eGLO", values.out_flags);
  list.U32("eGL2", values.out_flags2);
  list.PascalString("eMNA", values.match_name);
  list.U32("aeFL", 0);
  list.PascalString("eURL", values.support_url);
  return list.Take();
}

std::vector<std::uint8_t> EncodePipl(const std::vector<PiplProperty>& properties,
                                     PiplPlatform platform) {
  ByteWriter out(OrderOf(platform));
  if (platform == PiplPlatform::kWindows) out.U16(1);
  out.U32(0);
  out.U32(static_cast<std::uint32_t>(properties.size()));
  for (const PiplProperty& property : properties) {
    out.U32(kVendor);
    out.U32(property.key);
    out.U32(0);
    out.U32(static_cast<std::uint32_t>(property.data.size()));
    const std::size_t data_start = out.size();
    out.Bytes(property.data);
    // Counted from the data, not from the resource: Windows properties do not start at multiples
    // of four, because of the 10-byte header.
    out.PadFrom(data_start, 4);
  }
  return out.bytes();
}

}  // namespace pelliwog_resource
