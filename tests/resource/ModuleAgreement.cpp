/*
 * Compares the decoded properties of a description resource with the values that a module reports,
 * one expectation per field. Both functions look each property up by key through Find, so the
 * order in the resource does not matter. Mismatches are recorded without stopping, but a missing
 * property throws and ends the comparison.
 */
#include "ModuleAgreement.h"

#include <gtest/gtest.h>

namespace module_agreement {
namespace {

using pipl_reader::Property;

// Returns the first match as a reference into the caller's vector, which must outlive it.
const Property& Find(const std::vector<Property>& pipl, const std::string& key) {
  for (const Property& property : pipl) {
    if (property.key == key) return property;
  }
  throw std::runtime_error("the resource has no '" + key + "' property");
}

}  // namespace

void ExpectRegistrationAgrees(const std::vector<Property>& pipl,
                              const headless::Registration& registration,
                              const std::vector<std::string>& code_entry_keys) {
  EXPECT_EQ(Find(pipl, "kind").U32(), static_cast<std::uint32_t>(registration.kind));
  EXPECT_EQ(Find(pipl, "name").PascalString(), registration.name);
  EXPECT_EQ(Find(pipl, "catg").PascalString(), registration.category);
  // The key is added to the message, as several entries are compared with the same entry point.
  for (const std::string& key : code_entry_keys) {
    EXPECT_EQ(Find(pipl, key).CString(), registration.entry_point) << key;
  }
  EXPECT_EQ(Find(pipl, "eSVR").U16(0), registration.api_major);
  EXPECT_EQ(Find(pipl, "eSVR").U16(1), registration.api_minor);
  EXPECT_EQ(Find(pipl, "eMNA").PascalString(), registration.match_name);
  EXPECT_EQ(Find(pipl, "eURL").PascalString(), registration.support_url);
}

void ExpectGlobalSetupAgrees(const std::vector<Property>& pipl, const PF_OutData& out_data) {
  // The casts make both sides unsigned, so a flag word with its top bit set compares by its bits.
  EXPECT_EQ(Find(pipl, "eVER").U32(), static_cast<std::uint32_t>(out_data.my_version));
  EXPECT_EQ(Find(pipl, "eGLO").U32(), static_cast<std::uint32_t>(out_data.out_flags));
  EXPECT_EQ(Find(pipl, "eGL2").U32(), static_cast<std::uint32_t>(out_data.out_flags2));
}

}  // namespace module_agreement
