// What the pre-render pass leaves in its host handle for the render pass, and how the host gets
// rid of it once the frame is done.
#pragma once

#include "AE_Effect.h"
#include "AE_EffectCBSuites.h"
#include "RenderInfo.h"
#include "SPBasic.h"

// "PF Handle Suite" at this version has the layout of PF_HandleSuite1.
constexpr int32_t kHandleSuiteVersion = 2;

// The host's delete callback receives only the handle, so the handle also carries the basic suite
// through which the Handle Suite that disposes of it is acquired.
struct PreRenderData {
  RenderInfo info;  // the parameter snapshot; only the value fields are written
  SPBasicSuite* basic;
};

// Registered as the pre-render output's delete function. Called by the host outside EffectMain,
// so it never throws.
void DeletePreRenderData(void* pre_render_data) noexcept;
