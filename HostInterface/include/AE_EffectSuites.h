// Effect suites acquired through SPBasicSuite: worlds, parameter UI, float iterate.
#pragma once

#include "AE_EffectCB.h"
#include "AE_EffectPixelFormat.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares further host function tables, looked up by name and version like the callback suites
// and bound by the same rule that member order is fixed. An effect allocates worlds in a chosen
// pixel format, asks about a parameter's keyframes and states, and runs a callback over float
// pixels. Worlds and checked-out keyframes are borrowed from the host, so each successful creation
// or checkout needs its matching dispose or checkin.
#define kPFWorldSuite "PF World Suite"
#define kPFWorldSuiteVersion2 2

typedef struct PF_WorldSuite2 {
  // Fills in a PF_EffectWorld structure that the caller provides. Unless clear_pixB is set, do not
  // rely on the initial pixel contents.
  PF_Err (*PF_NewWorld)(PF_ProgPtr effect_ref, A_long widthL, A_long heightL, PF_Boolean clear_pixB,
                        PF_PixelFormat pixel_format, PF_EffectWorld* worldP);
  PF_Err (*PF_DisposeWorld)(PF_ProgPtr effect_ref, PF_EffectWorld* worldP);
  PF_Err (*PF_GetPixelFormat)(const PF_EffectWorld* worldP, PF_PixelFormat* pixel_formatP);
} PF_WorldSuite2;

typedef A_long PF_KeyIndex;
typedef A_long PF_TimeDir;
// A parameter's state over time, compared but never read by the effect.
typedef struct PF_State PF_State;

#define kPFParamUtilsSuite "PF Param Utils Suite"
#define kPFParamUtilsSuiteVersion3 3

typedef struct PF_ParamUtilsSuite3 {
  PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,
                             const PF_ParamDef* defP);
  // PF_State is an incomplete type in this header, so code using it can pass pointers but cannot
  // declare one by value.
  PF_Err (*PF_GetCurrentState)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,
                               const A_Time* start, const A_Time* duration, PF_State* state);
  // The answer is an A_Boolean, while PF_IsIdenticalCheckout writes a PF_Boolean; declare the
  // variable with the matching type, since the host writes through the pointer.
  PF_Err (*PF_AreStatesIdentical)(PF_ProgPtr effect_ref, const PF_State* state1,
                                  const PF_State* state2, A_Boolean* identical);
  // Each time carries its own scale, so 24 at scale 24 and 30 at scale 30 both mean one second.
  PF_Err (*PF_IsIdenticalCheckout)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,
                                   A_long what_time1, A_long time_step1, A_u_long time_scale1,
                                   A_long what_time2, A_long time_step2, A_u_long time_scale2,
                                   PF_Boolean* identical);
  // Check found before using the key outputs. The key's time is a fraction: key_time 48 with
  // key_time_scale 24 is two seconds.
  PF_Err (*PF_FindKeyframeTime)(PF_ProgPtr effect_ref, PF_ParamIndex param_index, A_long what_time,
                                A_u_long time_scale, PF_TimeDir time_dir, PF_Boolean* found,
                                PF_KeyIndex* key_index, A_long* key_time, A_u_long* key_time_scale);
  PF_Err (*PF_GetKeyframeCount)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,
                                PF_KeyIndex* key_count);
  // Hand the same PF_ParamDef to PF_CheckinKeyframe once its value has been used.
  PF_Err (*PF_CheckoutKeyframe)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,
                                PF_KeyIndex key_index, A_long* key_time, A_u_long* key_time_scale,
                                PF_ParamDef* param);
  PF_Err (*PF_CheckinKeyframe)(PF_ProgPtr effect_ref, PF_ParamDef* param);
  PF_Err (*PF_KeyIndexToTime)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,
                              PF_KeyIndex key_index, A_long* key_time, A_u_long* key_time_scale);
} PF_ParamUtilsSuite3;

#define kPFIterateFloatSuite "PF iterateFloat Suite"
#define kPFIterateFloatSuiteVersion2 2

// Has the same member order as the 16-bit table, but the callback takes float pixels.
typedef struct PF_iterateFloatSuite2 {
  PF_Err (*iterate)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                    PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                    PF_IteratePixelFloatFunc pix_fn, PF_EffectWorld* dst);
  PF_Err (*iterate_origin)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                           PF_EffectWorld* src, const PF_Rect* area, const PF_Point* origin,
                           void* refcon, PF_IteratePixelFloatFunc pix_fn, PF_EffectWorld* dst);
  PF_Err (*iterate_origin_non_clip_src)(PF_InData* in_data, A_long progress_base,
                                        A_long progress_final, PF_EffectWorld* src,
                                        const PF_Rect* area, const PF_Point* origin, void* refcon,
                                        PF_IteratePixelFloatFunc pix_fn, PF_EffectWorld* dst);
} PF_iterateFloatSuite2;

#ifdef __cplusplus
}
#endif
