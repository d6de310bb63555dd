// The macOS bundle's files, generated on every platform: the resource file read back through its
// map to the PiPL, each property compared with the effect's constants; Info.plist and PkgInfo.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "Pelliwog_Constants.h"
#include "PiplReader.h"
#include "ResourceForkReader.h"
#include "TestFiles.h"

namespace {

using pipl_reader::Property;

// Copies byte for byte, so line ends and a stray final newline count in the comparisons below.
std::string ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = test_files::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Reads and parses the file afresh on each call, so no test depends on another having run. The
// directory macro is a string literal, joined to the file name at compile time.
std::vector<resource_fork_reader::Resource> BundleResources() {
  return resource_fork_reader::ReadResourceFork(
      test_files::ReadBytes(PELLIWOG_DESCRIPTION_DIR "/Pelliwog.rsrc"));
}

TEST(MacResourceFile, HoldsOnePiplResourceWithTheDescriptionId) {
  const auto resources = BundleResources();
  // An assertion rather than an expectation: with no resource in the file, the index below would
  // read past the end.
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_EQ(resources[0].type, "PiPL");
  EXPECT_EQ(resources[0].id, 16000);
  EXPECT_FALSE(resources[0].has_name);
}

// Pairs a key with the check for its data. Each check decodes the property in its own way, because
// the types differ: integers, Pascal strings and C strings.
struct ExpectedProperty {
  const char* key;
  std::function<void(const Property&)> check;
};

// Order matters: entry i is compared with the i-th property of the resource, so a property added
// to or moved in the description must be added or moved here too.
const ExpectedProperty kMacProperties[] = {
    {"kind", [](const Property& p) { EXPECT_EQ(p.U32(), EFFECT_KIND); }},
    {"name", [](const Property& p) { EXPECT_EQ(p.PascalString(), EFFECT_NAME); }},
    {"catg", [](const Property& p) { EXPECT_EQ(p.PascalString(), EFFECT_CATEGORY); }},
    {"mi64", [](const Property& p) { EXPECT_EQ(p.CString(), EFFECT_ENTRY_POINT); }},
    {"ma64", [](const Property& p) { EXPECT_EQ(p.CString(), EFFECT_ENTRY_POINT); }},
    {"ePVR",
     [](const Property& p) {
       // U32 insists on exactly four bytes, but U16 accepts longer data, so the length needs its
       // own check wherever U16 is used.
       EXPECT_EQ(p.data.size(), 4u);
       // The major number comes first. In the big-endian macOS layout 2.0 is the bytes 00 02 00
       // 00.
       EXPECT_EQ(p.U16(0), 2);
       EXPECT_EQ(p.U16(1), 0);
     }},
    {"eSVR",
     [](const Property& p) {
       EXPECT_EQ(p.data.size(), 4u);
       EXPECT_EQ(p.U16(0), EFFECT_API_VERSION_MAJOR);
       EXPECT_EQ(p.U16(1), EFFECT_API_VERSION_MINOR);
     }},
    {"eVER", [](const Property& p) { EXPECT_EQ(p.U32(), EFFECT_VERSION); }},
    {"eINF",
     [](const Property& p) {
       // Two bytes, although four are used in the file: ReadPipl consumes the padding and leaves
       // it out of data.
       EXPECT_EQ(p.data.size(), 2u);
       EXPECT_EQ(p.U16(0), 0);
     }},
    {"eGLO", [](const Property& p) { EXPECT_EQ(p.U32(), EFFECT_OUT_FLAGS); }},
    {"eGL2", [](const Property& p) { EXPECT_EQ(p.U32(), EFFECT_OUT_FLAGS2); }},
    {"eMNA", [](const Property& p) { EXPECT_EQ(p.PascalString(), EFFECT_MATCH_NAME); }},
    {"aeFL", [](const Property& p) { EXPECT_EQ(p.U32(), 0u); }},
    {"eURL", [](const Property& p) { EXPECT_EQ(p.PascalString(), EFFECT_SUPPORT_URL); }},
};

// The parameter is an index into kMacProperties, which gives each property a test of its own.
class MacPiplProperty : public ::testing::TestWithParam<std::size_t> {};

TEST_P(MacPiplProperty, IsInPlaceAndCarriesTheConstant) {
  const auto resources = BundleResources();
  ASSERT_EQ(resources.size(), 1u);
  const auto properties = pipl_reader::ReadPipl(resources[0].data, pipl_reader::Layout::kMacOS);
  // Equal counts make the index below valid in both lists, and also catch a property that the
  // table does not know.
  ASSERT_EQ(properties.size(), std::size(kMacProperties));

  const ExpectedProperty& expected = kMacProperties[GetParam()];
  const Property& property = properties[GetParam()];
  // Stops here on a wrong key, since the check would otherwise decode another property's data and
  // report a misleading error.
  ASSERT_EQ(property.key, expected.key);
  expected.check(property);
}

// The range excludes its end, so the 14 entries give indices 0 to 13. The keys serve as test
// names, which therefore have to be unique.
INSTANTIATE_TEST_SUITE_P(InOrder, MacPiplProperty,
                         ::testing::Range<std::size_t>(0, std::size(kMacProperties)),
                         [](const auto& info) { return kMacProperties[info.param].key; });

// The bundle's kind and creator, then its package type as the host checks it.
TEST(MacBundle, PkgInfoNamesAnEffectPlugIn) {
  // Exactly eight bytes with no newline after them: the same type and signature that Info.plist is
  // expected to give.
  EXPECT_EQ(ReadText(PELLIWOG_DESCRIPTION_DIR "/PkgInfo"), "eFKTFXTC");
}

// The text from `at` (where `open` starts) to the next `close`; `at` moves to that `close`.
std::string Take(const std::string& text, const std::string& open, const std::string& close,
                 std::size_t* at) {
  // For "<key>A</key>" with `at` 0, begin is 5, `close` is found at 6, and the result is "A" with
  // `at` left at 6.
  const std::size_t begin = *at + open.size();
  *at = text.find(close, begin);
  // Without a `close`, `at` becomes npos and the count is cut off at the end of the text, so the
  // rest is returned. Callers have to look at `at` to notice.
  return text.substr(begin, *at - begin);
}

// The plist's keys whose value is a <string>, with that string.
std::map<std::string, std::string> PlistStrings(const std::string& plist) {
  std::map<std::string, std::string> strings;
  // Take leaves `at` on a closing tag, so the next search goes on from there. Once `at` is npos,
  // the search returns npos as well and the loop ends.
  for (std::size_t at = plist.find("<key>"); at != std::string::npos;
       at = plist.find("<key>", at)) {
    const std::string key = Take(plist, "<key>", "</key>", &at);
    if (at == std::string::npos) break;
    // Skips the spaces and newlines between a key and its value; a tab would not be skipped, and
    // the key would then be left out.
    at = plist.find_first_not_of(" \n", at + std::string("</key>").size());
    if (at != std::string::npos && plist.compare(at, 8, "<string>") == 0) {
      // A key that occurs twice keeps its last string, nested dictionaries included, as nesting is
      // not tracked. Entities such as &amp; are kept as written.
      strings[key] = Take(plist, "<string>", "</string>", &at);
    }
  }
  return strings;
}

TEST(MacBundle, InfoPlistDescribesThePlugInBundle) {
  const std::string plist = ReadText(PELLIWOG_DESCRIPTION_DIR "/Info.plist");
  // rfind with position 0 can match only at the very start, so 0 means that the text begins with
  // the declaration.
  EXPECT_EQ(plist.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
  EXPECT_NE(plist.find("<plist version=\"1.0\">\n<dict>\n"), std::string::npos);
  EXPECT_NE(plist.find("</dict>\n</plist>\n"), std::string::npos);

  // Not const, because operator[] adds an empty string for an absent key. A missing key thus fails
  // its comparison instead of throwing.
  auto strings = PlistStrings(plist);
  EXPECT_EQ(strings["CFBundleExecutable"], "Pelliwog");  // the file in Contents/MacOS
  EXPECT_EQ(strings["CFBundleName"], EFFECT_NAME);
  EXPECT_EQ(strings["CFBundlePackageType"], "eFKT");
  EXPECT_EQ(strings["CFBundleSignature"], "FXTC");
  EXPECT_EQ(strings["CFBundleShortVersionString"],
            std::to_string(EFFECT_MAJOR_VERSION) + "." + std::to_string(EFFECT_MINOR_VERSION));
  EXPECT_EQ(strings["CFBundleInfoDictionaryVersion"], "6.0");
  // Only its presence is required; an absent key reads as empty and fails here too.
  EXPECT_FALSE(strings["CFBundleIdentifier"].empty());
}

}  // namespace
