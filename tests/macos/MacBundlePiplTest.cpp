// The description inside the built Pelliwog.plugin (Contents/Resources/Pelliwog.rsrc), read back
// through the resource file's map, and compared property by property with the Windows module's:
// the same properties in the same order with the same values, each in its platform's byte order,
// the code entry points under the macOS keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpectedPipl.h"
#include "PiplReader.h"
#include "ResourceForkReader.h"
#include "TestFiles.h"

namespace {

using pipl_reader::Property;

std::vector<Property> BundlePipl() {
  const auto resources = resource_fork_reader::ReadResourceFork(
      test_files::ReadBytes(PELLIWOG_MAC_BUNDLE "/Contents/Resources/Pelliwog.rsrc"));
  if (resources.size() != 1 || resources[0].type != "PiPL" || resources[0].id != 16000) {
    throw std::runtime_error("the resource file holds no single PiPL 16000");
  }
  return pipl_reader::ReadPipl(resources[0].data, pipl_reader::Layout::kMacOS);
}

// The Windows module's description, as its tests hold the .aex's resource byte for byte.
std::vector<Property> WindowsPipl() {
  const std::vector<std::uint8_t> bytes(expected_pipl::kWindows.begin(),
                                        expected_pipl::kWindows.end());
  return pipl_reader::ReadPipl(bytes, pipl_reader::Layout::kWindows);
}

enum class Value { kU32, kTwoU16, kU16, kPascal, kCString };

struct Pair {
  const char* mac_key;
  const char* windows_key;
  Value value;
};

// In the order both resources hold them.
const Pair kPairs[] = {
    {"kind", "kind", Value::kU32},     {"name", "name", Value::kPascal},
    {"catg", "catg", Value::kPascal},  {"mi64", "wa64", Value::kCString},
    {"ma64", "8664", Value::kCString}, {"ePVR", "ePVR", Value::kTwoU16},
    {"eSVR", "eSVR", Value::kTwoU16},  {"eVER", "eVER", Value::kU32},
    {"eINF", "eINF", Value::kU16},     {"eGLO", "eGLO", Value::kU32},
    {"eGL2", "eGL2", Value::kU32},     {"eMNA", "eMNA", Value::kPascal},
    {"aeFL", "aeFL", Value::kU32},     {"eURL", "eURL", Value::kPascal},
};

void ExpectSameValue(const Property& mac, const Property& windows, Value value) {
  ASSERT_EQ(mac.data.size(), windows.data.size());
  switch (value) {
    case Value::kU32:
      EXPECT_EQ(mac.U32(), windows.U32());
      break;
    case Value::kTwoU16:
      EXPECT_EQ(mac.U16(0), windows.U16(0));
      EXPECT_EQ(mac.U16(1), windows.U16(1));
      break;
    case Value::kU16:
      EXPECT_EQ(mac.U16(0), windows.U16(0));
      break;
    case Value::kPascal:
      EXPECT_EQ(mac.PascalString(), windows.PascalString());
      break;
    case Value::kCString:
      EXPECT_EQ(mac.CString(), windows.CString());
      break;
  }
}

TEST(MacBundleDescription, HoldsTheWindowsPropertiesInTheirOrder) {
  const std::vector<Property> mac = BundlePipl();
  const std::vector<Property> windows = WindowsPipl();
  ASSERT_EQ(mac.size(), std::size(kPairs));
  ASSERT_EQ(windows.size(), std::size(kPairs));
  for (std::size_t i = 0; i < std::size(kPairs); ++i) {
    EXPECT_EQ(mac[i].key, kPairs[i].mac_key) << "property " << i + 1;
    EXPECT_EQ(windows[i].key, kPairs[i].windows_key) << "property " << i + 1;
  }
}

class MacBundleProperty : public ::testing::TestWithParam<std::size_t> {};

TEST_P(MacBundleProperty, HasTheWindowsModulesValue) {
  const std::vector<Property> mac = BundlePipl();
  const std::vector<Property> windows = WindowsPipl();
  const std::size_t i = GetParam();
  ASSERT_LT(i, mac.size());
  ASSERT_LT(i, windows.size());
  EXPECT_TRUE(mac[i].big_endian);
  EXPECT_FALSE(windows[i].big_endian);
  ExpectSameValue(mac[i], windows[i], kPairs[i].value);
}

INSTANTIATE_TEST_SUITE_P(InOrder, MacBundleProperty,
                         ::testing::Range<std::size_t>(0, std::size(kPairs)),
                         [](const auto& info) { return std::string(kPairs[info.param].mac_key); });

}  // namespace
