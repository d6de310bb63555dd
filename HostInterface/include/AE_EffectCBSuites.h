// Callback suites acquired through SPBasicSuite: handles, world transforms, 8- and 16-bit iterate.
#pragma once

#include "AE_EffectCB.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares tables of function pointers that the host fills in and an effect calls. The basic suite
// looks a table up by name and version and hands it back as an untyped pointer, so the caller must
// cast it to the struct that belongs to that pair. Members are found by their position in the
// struct, so their order and signatures are a binary contract: moving, inserting or removing one
// sends calls to the wrong host function. Results come back through pointer parameters, with the
// PF_Err return kept for failure.
#define kPFHandleSuite "PF Handle Suite"

typedef struct PF_HandleSuite1 {
  PF_Handle (*host_new_handle)(A_HandleSize size);
  void* (*host_lock_handle)(PF_Handle pf_handle);
  void (*host_unlock_handle)(PF_Handle pf_handle);
  void (*host_dispose_handle)(PF_Handle pf_handle);
  A_HandleSize (*host_get_handle_size)(PF_Handle pf_handle);
  // Takes the address of the handle because resizing may replace it; use the value left there
  // after the call, not an earlier copy or a pointer obtained by locking before it.
  PF_Err (*host_resize_handle)(A_HandleSize new_size, PF_Handle* handle);
} PF_HandleSuite1;

#define kPFWorldTransformSuite "PF World Transform Suite"
#define kPFWorldTransformSuiteVersion1 1

typedef struct PF_WorldTransformSuite1 {
  PF_Err (*composite_rect)(PF_ProgPtr effect_ref, PF_Rect* src_rect, A_long opacity,
                           PF_EffectWorld* src, A_long dest_x, A_long dest_y, PF_Field field,
                           PF_XferMode mode, PF_EffectWorld* dst);
  // The ratio is 16.16 fixed point, so an even mix is 32768, half of 65536.
  PF_Err (*blend)(PF_ProgPtr effect_ref, const PF_EffectWorld* src1, const PF_EffectWorld* src2,
                  PF_Fixed ratio, PF_EffectWorld* dst);
  // One kernel per channel, in alpha, red, green, blue order. They are untyped because the flags
  // tell the host how to read their elements, so flags and arrays must be changed together.
  PF_Err (*convolve)(PF_ProgPtr effect_ref, PF_EffectWorld* src, const PF_Rect* area,
                     PF_KernelFlags flags, A_long kernel_size, void* a_kernel, void* r_kernel,
                     void* g_kernel, void* b_kernel, PF_EffectWorld* dst);
  PF_Err (*copy)(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst, PF_Rect* src_r,
                 PF_Rect* dst_r);
  // Has the same signature as copy, so exchanging the two members would still compile.
  PF_Err (*copy_hq)(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst, PF_Rect* src_r,
                    PF_Rect* dst_r);
  PF_Err (*transfer_rect)(PF_ProgPtr effect_ref, PF_Quality quality, PF_ModeFlags mode_flags,
                          PF_Field field, const PF_Rect* src_rect, const PF_EffectWorld* src_world,
                          const PF_CompositeMode* comp_mode, const PF_MaskWorld* mask_world,
                          A_long dest_x, A_long dest_y, PF_EffectWorld* dst_world);
  // The matrices are an array of num_matrices entries, and maps_source_to_dest states which
  // direction they map; a matrix built for the other direction must be inverted first.
  PF_Err (*transform_world)(PF_ProgPtr effect_ref, PF_Quality quality, PF_ModeFlags mode_flags,
                            PF_Field field, const PF_EffectWorld* src_world,
                            const PF_CompositeMode* comp_mode, const PF_MaskWorld* mask_world,
                            const PF_FloatMatrix* matrices, A_long num_matrices,
                            PF_Boolean maps_source_to_dest, const PF_Rect* dest_rect,
                            PF_EffectWorld* dst_world);
} PF_WorldTransformSuite1;

#define kPFIterate8Suite "PF Iterate8 Suite"
#define kPFIterate8SuiteVersion2 2

typedef struct PF_Iterate8Suite2 {
  PF_Err (*iterate)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                    PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                    PF_IteratePixel8Func pix_fn, PF_EffectWorld* dst);
  PF_Err (*iterate_origin)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                           PF_EffectWorld* src, const PF_Rect* area, const PF_Point* origin,
                           void* refcon, PF_IteratePixel8Func pix_fn, PF_EffectWorld* dst);
  // Replaces the pixel callback with one lookup table per channel. An 8-bit channel indexes its
  // table directly, so each table needs 256 entries.
  PF_Err (*iterate_lut)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                        PF_EffectWorld* src, const PF_Rect* area, A_u_char* alpha_lut,
                        A_u_char* red_lut, A_u_char* green_lut, A_u_char* blue_lut,
                        PF_EffectWorld* dst);
  // Its parameter types match those of iterate_origin, so the compiler will not notice if the two
  // are exchanged.
  PF_Err (*iterate_origin_non_clip_src)(PF_InData* in_data, A_long progress_base,
                                        A_long progress_final, PF_EffectWorld* src,
                                        const PF_Rect* area, const PF_Point* origin, void* refcon,
                                        PF_IteratePixel8Func pix_fn, PF_EffectWorld* dst);
  // Runs over an index instead of pixels: fn gets i along with the thread's index. Calls may
  // overlap on several threads, so anything written through refcon must be kept separate, for
  // example by thread_index.
  PF_Err (*iterate_generic)(A_long iterations, void* refcon,
                            PF_Err (*fn)(void* refcon, A_long thread_index, A_long i,
                                         A_long iterations));
} PF_Iterate8Suite2;

#define kPFIterate16Suite "PF iterate16 Suite"
#define kPFIterate16SuiteVersion2 2

// Not interchangeable with the 8-bit table even apart from the callback type: the third member
// here is iterate_origin_non_clip_src, where the 8-bit table has iterate_lut.
typedef struct PF_iterate16Suite2 {
  PF_Err (*iterate)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                    PF_EffectWorld* src, const PF_Rect* area, void* refcon,
                    PF_IteratePixel16Func pix_fn, PF_EffectWorld* dst);
  PF_Err (*iterate_origin)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                           PF_EffectWorld* src, const PF_Rect* area, const PF_Point* origin,
                           void* refcon, PF_IteratePixel16Func pix_fn, PF_EffectWorld* dst);
  PF_Err (*iterate_origin_non_clip_src)(PF_InData* in_data, A_long progress_base,
                                        A_long progress_final, PF_EffectWorld* src,
                                        const PF_Rect* area, const PF_Point* origin, void* refcon,
                                        PF_IteratePixel16Func pix_fn, PF_EffectWorld* dst);
} PF_iterate16Suite2;

#ifdef __cplusplus
}
#endif
