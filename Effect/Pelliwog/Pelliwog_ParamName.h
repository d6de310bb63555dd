// A parameter's name, the text the host shows beside it.
#pragma once

#include "AE_Effect.h"

// The interface spells the member name_do_not_use_directly: names are reached only through here.
inline A_char* ParamName(PF_ParamDef& def) { return def.name_do_not_use_directly; }
