// Expectations that a description resource says what the loaded module itself reports, at
// registration and at global setup. Shared by the Linux tests and the tests of the Windows module.
#pragma once

#include <string>
#include <vector>

#include "AE_Effect.h"
#include "PiplReader.h"
#include "headless/Module.h"

namespace module_agreement {

// `code_entry_keys` are the platform's code-entry properties, each naming the entry point.
void ExpectRegistrationAgrees(const std::vector<pipl_reader::Property>& pipl,
                              const headless::Registration& registration,
                              const std::vector<std::string>& code_entry_keys);

void ExpectGlobalSetupAgrees(const std::vector<pipl_reader::Property>& pipl,
                             const PF_OutData& out_data);

}  // namespace module_agreement
