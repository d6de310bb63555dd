// The basic suite: every other suite acquired and released by name and version.
#include <cstring>

#include "CommandContext.h"
#include "ServiceTables.h"
#include "headless/Services.h"

namespace headless {
namespace {

// "PF Handle Suite" has kept one layout, PF_HandleSuite1, through versions 1 and 2.
constexpr int32_t kHandleSuiteVersion1 = 1;
constexpr int32_t kHandleSuiteVersion2 = 2;

const void* FindSuite(const ServiceTables& tables, const char* name, int32_t version) {
  const struct {
    const char* name;
    int32_t version;
    const void* table;
  } suites[] = {
      {kPFHandleSuite, kHandleSuiteVersion1, &tables.handle_suite},
      {kPFHandleSuite, kHandleSuiteVersion2, &tables.handle_suite},
      {kPFWorldSuite, kPFWorldSuiteVersion2, &tables.world_suite},
      {kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3, &tables.param_utils_suite},
      {kPFWorldTransformSuite, kPFWorldTransformSuiteVersion1, &tables.world_transform_suite},
      {kPFIterate8Suite, kPFIterate8SuiteVersion2, &tables.iterate8_suite},
      {kPFIterate16Suite, kPFIterate16SuiteVersion2, &tables.iterate16_suite},
      {kPFIterateFloatSuite, kPFIterateFloatSuiteVersion2, &tables.iterate_float_suite},
  };
  for (const auto& suite : suites) {
    if (suite.version == version && std::strcmp(suite.name, name) == 0) {
      return suite.table;
    }
  }
  return nullptr;
}

SPErr AcquireSuite(const char* name, int32_t version, const void** suite) {
  const ServiceCall call(service::kAcquireSuite);
  if (const auto stop = NullOnFault(call.Stop(), suite)) {
    return *stop;
  }
  if (!name || !suite || call.host().ledger.Refuses(name)) {
    return kSuiteNotFoundError;
  }
  const void* table = FindSuite(call.host().tables, name, version);
  if (!table) {
    return kSuiteNotFoundError;
  }
  *suite = table;
  call.host().ledger.SuiteAcquired(name);
  return PF_Err_NONE;
}

SPErr ReleaseSuite(const char* name, int32_t version) {
  const ServiceCall call(service::kReleaseSuite);
  if (const auto stop = call.Stop()) {
    return *stop;
  }
  if (!name || !FindSuite(call.host().tables, name, version)) {
    return kSuiteNotFoundError;
  }
  call.host().ledger.SuiteReleased(name);
  return PF_Err_NONE;
}

}  // namespace

SPBasicSuite BasicSuite() {
  SPBasicSuite suite{};
  suite.AcquireSuite = AcquireSuite;
  suite.ReleaseSuite = ReleaseSuite;
  return suite;
}

}  // namespace headless
