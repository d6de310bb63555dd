// The Windows description resource generated for the module, against its layout written out by
// hand, and the one way the layout may vary: the length of the support address.
#include <gtest/gtest.h>

#include <string>

#include "ExpectedPipl.h"
#include "Pelliwog_Constants.h"
#include "Pipl.h"
#include "PiplReader.h"
#include "TestFiles.h"

namespace {

using pelliwog_resource::EncodePipl;
using pelliwog_resource::PiplPlatform;
using pelliwog_resource::PiplProperties;
using pelliwog_resource::PiplValues;

// The directory macro must expand to a string literal, since it is joined to the file name at
// compile time. ReadBytes throws if the file cannot be opened, which fails the calling test.
std::vector<std::uint8_t> GeneratedPipl() {
  return test_files::ReadBytes(PELLIWOG_DESCRIPTION_DIR "/Pelliwog.pipl");
}

TEST(WindowsDescriptionResource, MatchesTheLayoutByteForByte) {
  const std::vector<std::uint8_t> generated = GeneratedPipl();
  EXPECT_EQ(generated.size(), expected_pipl::kSize);
  // Compared as text dumps, so a mismatch is reported by the lines and offsets that differ.
  EXPECT_EQ(test_files::HexDump(generated), test_files::HexDump(expected_pipl::kWindows));
}

TEST(WindowsDescriptionResource, PropertiesStartWhereTheLayoutPutsThem) {
  const auto properties = pipl_reader::ReadPipl(GeneratedPipl(), pipl_reader::Layout::kWindows);
  // Has to stop the test here: the loop uses one index for both lists.
  ASSERT_EQ(properties.size(), expected_pipl::kPropertyStarts.size());
  for (std::size_t i = 0; i < properties.size(); ++i) {
    EXPECT_EQ(properties[i].key, expected_pipl::kPropertyStarts[i].key) << "property " << i + 1;
    EXPECT_EQ(properties[i].offset, expected_pipl::kPropertyStarts[i].offset) << properties[i].key;
  }
}

// The values from the constants header, as a fresh copy, so that a test can change one field and
// leave the rest as shipped.
PiplValues ShippedValues() {
  PiplValues values;
  values.kind = EFFECT_KIND;
  values.name = EFFECT_NAME;
  values.match_name = EFFECT_MATCH_NAME;
  values.category = EFFECT_CATEGORY;
  values.entry_point = EFFECT_ENTRY_POINT;
  values.api_major = EFFECT_API_VERSION_MAJOR;
  values.api_minor = EFFECT_API_VERSION_MINOR;
  values.version = EFFECT_VERSION;
  values.out_flags = EFFECT_OUT_FLAGS;
  values.out_flags2 = EFFECT_OUT_FLAGS2;
  values.support_url = EFFECT_SUPPORT_URL;
  return values;
}

// The platform goes to both steps, building the properties and encoding them, and must be the same
// in each.
std::vector<std::uint8_t> Encode(const PiplValues& values) {
  return EncodePipl(PiplProperties(values, PiplPlatform::kWindows), PiplPlatform::kWindows);
}

// Where the support address property starts, counted from the start of the resource; the bytes
// before it must not depend on the address.
constexpr std::size_t kSupportAddressOffset = 306;
// Vendor code, key, id and length, four bytes each, ahead of the data.
constexpr std::size_t kPropertyHeaderSize = 16;

class SupportAddressOfLength : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SupportAddressOfLength, ChangesOnlyTheLastPropertyAndTheSize) {
  const std::size_t n = GetParam();
  PiplValues values = ShippedValues();
  values.support_url = std::string(n, 'u');
  const std::vector<std::uint8_t> bytes = Encode(values);

  const std::vector<std::uint8_t> shipped = Encode(ShippedValues());
  EXPECT_TRUE(std::equal(shipped.begin(), shipped.begin() + kSupportAddressOffset, bytes.begin()))
      << "a property before the support address changed";
  // The added 1 is the Pascal length byte. For n = 31 this gives 35 / 4 * 4 = 32, with no padding;
  // for n = 32 it gives 36, with three zero bytes after the text.
  const std::size_t length = (n + 1 + 3) / 4 * 4;  // n + 1 rounded up to a multiple of four
  EXPECT_EQ(bytes.size(), kSupportAddressOffset + kPropertyHeaderSize + length);

  const auto properties = pipl_reader::ReadPipl(bytes, pipl_reader::Layout::kWindows);
  EXPECT_EQ(properties.back().key, "eURL");
  EXPECT_EQ(properties.back().data.size(), length);
  EXPECT_EQ(properties.back().PascalString(), values.support_url);
}

// 0 to 4 cover every remainder of the padding, 30 to 32 cross a four-byte boundary at a longer
// length, and 255 is the most a length byte can hold.
INSTANTIATE_TEST_SUITE_P(Characters, SupportAddressOfLength,
                         ::testing::Values(0, 1, 2, 3, 4, 30, 31, 32, 255),
                         [](const auto& info) { return std::to_string(info.param); });

// 256 is the first length that does not fit the length byte; cut to eight bits it would read as 0,
// so the encoder has to throw instead.
TEST(WindowsDescriptionResource, RefusesAStringThatAPascalStringCannotHold) {
  PiplValues values = ShippedValues();
  values.support_url = std::string(256, 'u');
  EXPECT_THROW(Encode(values), std::invalid_argument);
}

}  // namespace
