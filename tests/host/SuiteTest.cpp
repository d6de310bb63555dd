// The basic suite: each served suite by name and version, counted per suite; refusals and unknown
// suites answered with an error and nothing handed out.
#include <string>

#include "HostTest.h"
#include "headless/Services.h"

namespace {

// The label becomes the last part of the test's name, so each must be unique and made of letters,
// digits or underscores. Name and version go to the host together.
struct ServedSuite {
  const char* label;
  const char* name;
  int32_t version;
};

class ServedSuiteTest : public HostTest, public ::testing::WithParamInterface<ServedSuite> {};

// The counts by name are read before and after the release, so an acquisition cannot pass for a
// release. The two totals after the module returns show that no other suite was acquired or
// released along the way.
TEST_P(ServedSuiteTest, IsHandedOutAndCountedPerSuite) {
  const ServedSuite& suite = GetParam();
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    const void* table = nullptr;
    EXPECT_EQ(in.pica_basicP->AcquireSuite(suite.name, suite.version, &table), 0);
    EXPECT_NE(table, nullptr);
    EXPECT_EQ(host().SuiteAcquisitions(suite.name), 1);
    EXPECT_EQ(host().SuiteReleases(suite.name), 0);
    EXPECT_EQ(in.pica_basicP->ReleaseSuite(suite.name, suite.version), 0);
    return PF_Err_NONE;
  });
  EXPECT_EQ(host().SuiteReleases(suite.name), 1);
  EXPECT_EQ(host().SuitesAcquired(), 1);
  EXPECT_EQ(host().SuitesReleased(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Host, ServedSuiteTest,
    ::testing::Values(
        ServedSuite{"Handle", kPFHandleSuite, 2},
        ServedSuite{"World", kPFWorldSuite, kPFWorldSuiteVersion2},
        ServedSuite{"ParamUtils", kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3},
        ServedSuite{"WorldTransform", kPFWorldTransformSuite, kPFWorldTransformSuiteVersion1},
        ServedSuite{"IterateFloat", kPFIterateFloatSuite, kPFIterateFloatSuiteVersion2},
        ServedSuite{"Iterate16", kPFIterate16Suite, kPFIterate16SuiteVersion2},
        ServedSuite{"Iterate8", kPFIterate8Suite, kPFIterate8SuiteVersion2}),
    [](const ::testing::TestParamInfo<ServedSuite>& info) { return info.param.label; });

using SuiteTest = HostTest;

// Two kinds of miss get the same error: a name the host does not have, and a served name at
// version 1 instead of the version it is served at. The one null check on table covers all three
// attempts, since they share the variable.
TEST_F(SuiteTest, UnknownNamesAndVersionsAreRefusedWithoutATable) {
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    const void* table = nullptr;
    EXPECT_EQ(in.pica_basicP->AcquireSuite("PF No Such Suite", 1, &table),
              headless::kSuiteNotFoundError);
    EXPECT_EQ(in.pica_basicP->AcquireSuite(kPFWorldSuite, 1, &table),
              headless::kSuiteNotFoundError);
    EXPECT_EQ(in.pica_basicP->AcquireSuite(kPFIterate8Suite, 1, &table),
              headless::kSuiteNotFoundError);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(in.pica_basicP->ReleaseSuite("PF No Such Suite", 1), headless::kSuiteNotFoundError);
    return PF_Err_NONE;
  });
  // Refused attempts still count as calls, hence 3, but not as acquisitions. The refused release
  // leaves its total at zero too.
  EXPECT_EQ(host().CallCount(headless::service::kAcquireSuite), 3);
  EXPECT_EQ(host().SuitesAcquired(), 0);
  EXPECT_EQ(host().SuitesReleased(), 0);
}

// The fault is set by suite name and outlasts the module call, so the float suite acquired in the
// same call shows that its neighbours still work.
TEST_F(SuiteTest, ARefusedSuiteFailsAloneUntilFaultsAreCleared) {
  host().RefuseSuite(kPFIterate16Suite);
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    const void* table = nullptr;
    EXPECT_NE(in.pica_basicP->AcquireSuite(kPFIterate16Suite, kPFIterate16SuiteVersion2, &table),
              0);
    EXPECT_EQ(table, nullptr);
    EXPECT_NE(
        AcquireSuite<PF_iterateFloatSuite2>(in, kPFIterateFloatSuite, kPFIterateFloatSuiteVersion2),
        nullptr);
    return PF_Err_NONE;
  });
  // A refusal adds nothing to the suite's own count, so the 1 expected at the end comes from the
  // second module call alone.
  EXPECT_EQ(host().SuiteAcquisitions(kPFIterate16Suite), 0);
  EXPECT_EQ(host().SuiteAcquisitions(kPFIterateFloatSuite), 1);

  host().ClearFaults();
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    EXPECT_NE(AcquireSuite<PF_iterate16Suite2>(in, kPFIterate16Suite, kPFIterate16SuiteVersion2),
              nullptr);
    return PF_Err_NONE;
  });
  EXPECT_EQ(host().SuiteAcquisitions(kPFIterate16Suite), 1);
}

// One successful acquisition first makes all three tallies nonzero; without it the zeros below
// would prove nothing.
TEST_F(SuiteTest, ResetCountsForgetsTheTallies) {
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    AcquireSuite<PF_WorldSuite2>(in, kPFWorldSuite, kPFWorldSuiteVersion2);
    return PF_Err_NONE;
  });
  host().ResetCounts();
  EXPECT_EQ(host().SuitesAcquired(), 0);
  EXPECT_EQ(host().SuiteAcquisitions(kPFWorldSuite), 0);
  EXPECT_EQ(host().CallCount(headless::service::kAcquireSuite), 0);
}

}  // namespace
