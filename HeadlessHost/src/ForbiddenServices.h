// The members of the host's tables that a module must never call. A real host fills them with
// services of its own; this one fills them with functions that record the call (Host::
// ForbiddenCalls), do nothing else, and answer PF_Err_INVALID_CALLBACK where the result is an
// integer code, zero or null otherwise.
#pragma once

#include "ServiceTables.h"

namespace headless {

// Sets every member of `tables` that the host does not serve. Runs after the served members are
// set, and leaves them and the data members (reserved, unused) as they are.
void ForbidUnservedMembers(ServiceTables& tables);

}  // namespace headless
