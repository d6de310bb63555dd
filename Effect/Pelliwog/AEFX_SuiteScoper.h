// Holds one host suite for the span of a handler: acquired by name and version on construction,
// released on every way out of the scope, including an error thrown through it.
#pragma once

#include "AE_Effect.h"
#include "AE_EffectCB.h"
#include "SPBasic.h"

// Sets the error flag and message for the host, then throws A_Err_MISSING_SUITE (as int), the
// only exception the effect throws; EffectMain turns it into its result.
[[noreturn]] void ThrowMissingSuite(const PF_InData* in_data, PF_OutData* out_data);

template <typename SuiteType>
class AEFX_SuiteScoper {
 public:
  AEFX_SuiteScoper(const PF_InData* in_data, const char* suite_name, int32_t suite_version,
                   PF_OutData* out_data)
      : suite_(nullptr),
        basic_suite_(in_data->pica_basicP),
        suite_name_(suite_name),
        suite_version_(suite_version) {
    const void* table = nullptr;
    // A table-less success would be called through a null pointer: treat it as a refusal.
    if (!basic_suite_ || basic_suite_->AcquireSuite(suite_name_, suite_version_, &table) != 0 ||
        !table) {
      ThrowMissingSuite(in_data, out_data);
    }
    suite_ = static_cast<const SuiteType*>(table);
  }

  ~AEFX_SuiteScoper() {
    if (suite_) {
      basic_suite_->ReleaseSuite(suite_name_, suite_version_);
    }
  }

  AEFX_SuiteScoper(const AEFX_SuiteScoper&) = delete;
  AEFX_SuiteScoper& operator=(const AEFX_SuiteScoper&) = delete;

  const SuiteType* operator->() const { return suite_; }

 private:
  const SuiteType* suite_;
  SPBasicSuite* basic_suite_;
  const char* suite_name_;
  int32_t suite_version_;
};
