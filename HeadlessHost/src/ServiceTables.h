// The function tables a host hands its module: callbacks in the records and in the smart-render
// extras, and the suites behind the basic suite. Each services file provides its own tables.
#pragma once

#include "AE_Effect.h"
#include "AE_EffectCB.h"
#include "AE_EffectCBSuites.h"
#include "AE_EffectSuites.h"
#include "SPBasic.h"

namespace headless {

SPBasicSuite BasicSuite();                       // SuiteServices.cpp
PF_InteractCallbacks InteractCallbacks();        // ParamServices.cpp
PF_ParamUtilsSuite3 ParamUtilsSuite();           // ParamServices.cpp
PF_ANSICallbacksBlock AnsiCallbacks();           // AnsiServices.cpp
PF_HandleSuite1 HandleSuite();                   // HandleServices.cpp
PF_WorldSuite2 WorldSuite();                     // WorldServices.cpp
PF_WorldTransformSuite1 WorldTransformSuite();   // WorldServices.cpp
decltype(PF_UtilCallbacks::copy) UtilsCopy();    // WorldServices.cpp
PF_Iterate8Suite2 Iterate8Suite();               // IterateServices.cpp
PF_iterate16Suite2 Iterate16Suite();             // IterateServices.cpp
PF_iterateFloatSuite2 IterateFloatSuite();       // IterateServices.cpp
PF_PreRenderCallbacks PreRenderCallbacks();      // SmartRenderServices.cpp
PF_SmartRenderCallbacks SmartRenderCallbacks();  // SmartRenderServices.cpp

// One host's copies, in memory the module may see but that no other host shares. Every table is
// filled whole: what the host does not serve answers as ForbiddenServices.h tells.
struct ServiceTables {
  ServiceTables();

  SPBasicSuite basic;
  PF_InteractCallbacks inter;
  PF_UtilCallbacks utils;
  PF_HandleSuite1 handle_suite;
  PF_WorldSuite2 world_suite;
  PF_ParamUtilsSuite3 param_utils_suite;
  PF_WorldTransformSuite1 world_transform_suite;
  PF_Iterate8Suite2 iterate8_suite;
  PF_iterate16Suite2 iterate16_suite;
  PF_iterateFloatSuite2 iterate_float_suite;
  PF_PreRenderCallbacks pre_render;
  PF_SmartRenderCallbacks smart_render;
};

}  // namespace headless
