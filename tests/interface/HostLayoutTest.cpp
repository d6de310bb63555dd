// The host's published interface, held member by member: every record the host and the module
// exchange, with each member's offset, size and type, each record's size and alignment, the sizes
// of the scalar types and the values of the constants the module uses. Nothing here runs: a member
// that moves, grows or changes its type fails the build. The Linux, macOS-spelling and Windows
// builds all compile it, so every ABI the module ships for is held.
#include <stddef.h>

#include <string_view>
#include <type_traits>

#include "AE_Effect.h"
#include "AE_EffectCB.h"
#include "AE_EffectCBSuites.h"
#include "AE_EffectPixelFormat.h"
#include "AE_EffectSuites.h"
#include "SPBasic.h"

// A record: its size and alignment.
#define HOST_RECORD(Record, size, align)                    \
  static_assert(sizeof(Record) == (size), #Record " size"); \
  static_assert(alignof(Record) == (align), #Record " alignment")

// A member: its offset, size and type.
#define HOST_MEMBER(Record, member, offset, size, ...)                                 \
  static_assert(offsetof(Record, member) == (offset), #Record "::" #member " offset"); \
  static_assert(sizeof(Record::member) == (size), #Record "::" #member " size");       \
  static_assert(std::is_same<decltype(Record::member), __VA_ARGS__>::value,            \
                #Record "::" #member " type")

namespace {

// The host declares these unions inside their records, without names of their own.
using PF_ParamDef_uu = decltype(PF_ParamDef::uu);
using PF_ButtonDef_u = decltype(PF_ButtonDef::u);
using PF_PopupDef_u = decltype(PF_PopupDef::u);
using PF_CheckBoxDef_u = decltype(PF_CheckBoxDef::u);

}  // namespace

// PF_InData
HOST_RECORD(PF_InData, 408, 8);
// This table is embedded by value, not pointed to, so one more pointer in PF_InteractCallbacks
// would push every later member of PF_InData along by eight bytes.
HOST_MEMBER(PF_InData, inter, 0, 176, PF_InteractCallbacks);
// Only a pointer is stored, so the 552-byte table behind it has no influence on the offsets in
// this record.
HOST_MEMBER(PF_InData, utils, 176, 8, _PF_UtilCallbacks*);
HOST_MEMBER(PF_InData, effect_ref, 184, 8, PF_ProgPtr);
HOST_MEMBER(PF_InData, quality, 192, 4, PF_Quality);
// The version is two 2-byte halves and takes one 4-byte slot: 196 + 4 = 200, where serial_num
// starts.
HOST_MEMBER(PF_InData, version, 196, 4, PF_SpecVersion);
HOST_MEMBER(PF_InData, serial_num, 200, 4, A_long);
HOST_MEMBER(PF_InData, appl_id, 204, 4, A_AppID);
HOST_MEMBER(PF_InData, num_params, 208, 4, A_long);
HOST_MEMBER(PF_InData, reserved, 212, 4, A_long);
HOST_MEMBER(PF_InData, what_cpu, 216, 4, A_long);
HOST_MEMBER(PF_InData, what_fpu, 220, 4, A_long);
HOST_MEMBER(PF_InData, current_time, 224, 4, A_long);
HOST_MEMBER(PF_InData, time_step, 228, 4, A_long);
HOST_MEMBER(PF_InData, total_time, 232, 4, A_long);
HOST_MEMBER(PF_InData, local_time_step, 236, 4, A_long);
// The scale is unsigned while the times before it are signed. Both are four bytes wide, so the
// type check is the one that would notice a change of sign.
HOST_MEMBER(PF_InData, time_scale, 240, 4, A_u_long);
HOST_MEMBER(PF_InData, field, 244, 4, PF_Field);
HOST_MEMBER(PF_InData, shutter_angle, 248, 4, PF_Fixed);
HOST_MEMBER(PF_InData, width, 252, 4, A_long);
HOST_MEMBER(PF_InData, height, 256, 4, A_long);
// Four 4-byte edges fill 260 to 276, so the origins follow without a gap.
HOST_MEMBER(PF_InData, extent_hint, 260, 16, PF_Rect);
HOST_MEMBER(PF_InData, output_origin_x, 276, 4, A_long);
HOST_MEMBER(PF_InData, output_origin_y, 280, 4, A_long);
// A rational scale is two 4-byte halves with 4-byte alignment, which is why it may start at 284. A
// single 8-byte number in its place would have to move to 288.
HOST_MEMBER(PF_InData, downsample_x, 284, 8, PF_RationalScale);
HOST_MEMBER(PF_InData, downsample_y, 292, 8, PF_RationalScale);
HOST_MEMBER(PF_InData, pixel_aspect_ratio, 300, 8, PF_RationalScale);
HOST_MEMBER(PF_InData, in_flags, 308, 4, PF_InFlags);
// The run of 4-byte members ends at 308 + 4 = 312, already a multiple of eight, so the first
// handle needs no padding. One more 4-byte member above would move it to 320.
HOST_MEMBER(PF_InData, global_data, 312, 8, PF_Handle);
HOST_MEMBER(PF_InData, sequence_data, 320, 8, PF_Handle);
HOST_MEMBER(PF_InData, frame_data, 328, 8, PF_Handle);
HOST_MEMBER(PF_InData, start_sampL, 336, 4, A_long);
HOST_MEMBER(PF_InData, dur_sampL, 340, 4, A_long);
HOST_MEMBER(PF_InData, total_sampL, 344, 4, A_long);
// total_sampL ends at 348, but a sound world holds an 8-byte rate and a pointer and so must start
// on a multiple of eight. Four bytes of padding bring it to 352.
HOST_MEMBER(PF_InData, src_snd, 352, 32, PF_SoundWorld);
// The offset is 352 + 32, so it also depends on the size of PF_SoundWorld, which is held further
// down.
HOST_MEMBER(PF_InData, pica_basicP, 384, 8, SPBasicSuite*);
HOST_MEMBER(PF_InData, pre_effect_source_origin_x, 392, 4, A_long);
HOST_MEMBER(PF_InData, pre_effect_source_origin_y, 396, 4, A_long);
// The last member ends at 404, and the 8-byte alignment rounds the record up to 408.
HOST_MEMBER(PF_InData, shutter_phase, 400, 4, PF_Fixed);

// PF_OutData
HOST_RECORD(PF_OutData, 408, 8);
// PF_OutData has the same size as PF_InData but a different order: global_data is at 40 here and
// at 312 there. Equal sizes therefore do not make one record readable as the other.
HOST_MEMBER(PF_OutData, my_version, 0, 4, A_u_long);
// The array holds the 31 characters of PF_MAX_EFFECT_NAME_LEN and a terminating zero. It ends at
// 36, which leaves four bytes of padding before the handle at 40.
HOST_MEMBER(PF_OutData, name, 4, 32, A_char[32]);
HOST_MEMBER(PF_OutData, global_data, 40, 8, PF_Handle);
HOST_MEMBER(PF_OutData, num_params, 48, 4, A_long);
// The preceding count ends at 52, so four bytes are skipped to align this handle at 56.
// flat_sdata_size and frame_data repeat the pattern: 68 becomes 72.
HOST_MEMBER(PF_OutData, sequence_data, 56, 8, PF_Handle);
HOST_MEMBER(PF_OutData, flat_sdata_size, 64, 4, A_long);
HOST_MEMBER(PF_OutData, frame_data, 72, 8, PF_Handle);
HOST_MEMBER(PF_OutData, width, 80, 4, A_long);
HOST_MEMBER(PF_OutData, height, 84, 4, A_long);
// The point is stored by value: its two 4-byte coordinates fill 88 to 96, right up to the flags.
HOST_MEMBER(PF_OutData, origin, 88, 8, PF_Point);
HOST_MEMBER(PF_OutData, out_flags, 96, 4, PF_OutFlags);
// The text has room for PF_MAX_EFFECT_MSG_LEN, 255 characters, and a terminating zero. Characters
// need no alignment, so it starts directly after the flags at 100 and ends at 356.
HOST_MEMBER(PF_OutData, return_msg, 100, 256, A_char[256]);
HOST_MEMBER(PF_OutData, start_sampL, 356, 4, A_long);
HOST_MEMBER(PF_OutData, dur_sampL, 360, 4, A_long);
// dur_sampL ends at 364, and the sound world's 8-byte alignment moves its start to 368.
HOST_MEMBER(PF_OutData, dest_snd, 368, 32, PF_SoundWorld);
// The second flag word stands far from the first, behind the sound world at 368 + 32 = 400. Four
// bytes of tail padding complete the 408.
HOST_MEMBER(PF_OutData, out_flags2, 400, 4, PF_OutFlags2);

// PF_InteractCallbacks
HOST_RECORD(PF_InteractCallbacks, 176, 8);
// Function pointers are compared by their whole type, so a changed parameter or return type fails
// the build even though the slot is still eight bytes.
HOST_MEMBER(PF_InteractCallbacks, checkout_param, 0, 8,
            PF_Err (*)(PF_ProgPtr, PF_ParamIndex, A_long, A_long, A_u_long, PF_ParamDef*));
HOST_MEMBER(PF_InteractCallbacks, checkin_param, 8, 8, PF_Err (*)(PF_ProgPtr, PF_ParamDef*));
// The definition is passed through the alias PF_ParamDefPtr, whose size is held among the pointer
// types below, while the neighbouring callbacks spell out PF_ParamDef*.
HOST_MEMBER(PF_InteractCallbacks, add_param, 16, 8,
            PF_Err (*)(PF_ProgPtr, PF_ParamIndex, PF_ParamDefPtr));
HOST_MEMBER(PF_InteractCallbacks, abort, 24, 8, PF_Err (*)(PF_ProgPtr));
HOST_MEMBER(PF_InteractCallbacks, progress, 32, 8, PF_Err (*)(PF_ProgPtr, A_long, A_long));
HOST_MEMBER(PF_InteractCallbacks, register_ui, 40, 8, PF_Err (*)(PF_ProgPtr, PF_CustomUIInfo*));
// The three time values, the rate and the sample description are all 4-byte arguments. Swapping
// two of the same type would not show in this check, so their order has to be kept by the caller.
HOST_MEMBER(PF_InteractCallbacks, checkout_layer_audio, 48, 8,
            PF_Err (*)(PF_ProgPtr, PF_ParamIndex, A_long, A_long, A_u_long, PF_UFixed, A_long,
                       A_long, A_long, PF_LayerAudio*));
HOST_MEMBER(PF_InteractCallbacks, checkin_layer_audio, 56, 8,
            PF_Err (*)(PF_ProgPtr, PF_LayerAudio));
HOST_MEMBER(PF_InteractCallbacks, get_audio_data, 64, 8,
            PF_Err (*)(PF_ProgPtr, PF_LayerAudio, PF_SndSamplePtr*, A_long*, PF_UFixed*, A_long*,
                       A_long*, A_long*));
// Nine callbacks fill the first 72 bytes. These three reserved pointers take 24 more and must
// stay, because the next array starts at 96.
HOST_MEMBER(PF_InteractCallbacks, reserved_str, 72, 24, void* [3]);
// Ten more pointers end the table at 96 + 80 = 176, the offset at which utils starts in PF_InData.
HOST_MEMBER(PF_InteractCallbacks, reserved, 96, 80, void* [10]);

// _PF_UtilCallbacks
HOST_RECORD(_PF_UtilCallbacks, 552, 8);
// The sampling block is writable here and in end_sampling but const in the sample calls between
// them. std::is_same treats the two pointer types as different, so losing or gaining a const is
// caught.
HOST_MEMBER(_PF_UtilCallbacks, begin_sampling, 0, 8,
            PF_Err (*)(PF_ProgPtr, PF_Quality, PF_ModeFlags, PF_SampPB*));
HOST_MEMBER(_PF_UtilCallbacks, subpixel_sample, 8, 8,
            PF_Err (*)(PF_ProgPtr, PF_Fixed, PF_Fixed, const PF_SampPB*, PF_Pixel*));
HOST_MEMBER(_PF_UtilCallbacks, area_sample, 16, 8,
            PF_Err (*)(PF_ProgPtr, PF_Fixed, PF_Fixed, const PF_SampPB*, PF_Pixel*));
// The slot is typed as a plain pointer, so it cannot be called without a cast. It still takes its
// eight bytes, without which end_sampling and everything after it would move down.
HOST_MEMBER(_PF_UtilCallbacks, get_batch_func_is_deprecated, 24, 8, void*);
HOST_MEMBER(_PF_UtilCallbacks, end_sampling, 32, 8,
            PF_Err (*)(PF_ProgPtr, PF_Quality, PF_ModeFlags, PF_SampPB*));
// The signature is the same as that of composite_rect in PF_WorldTransformSuite1, but the slot is
// at 40 here and at 0 there.
HOST_MEMBER(_PF_UtilCallbacks, composite_rect, 40, 8,
            PF_Err (*)(PF_ProgPtr, PF_Rect*, A_long, PF_EffectWorld*, A_long, A_long, PF_Field,
                       PF_XferMode, PF_EffectWorld*));
HOST_MEMBER(_PF_UtilCallbacks, blend, 48, 8,
            PF_Err (*)(PF_ProgPtr, const PF_EffectWorld*, const PF_EffectWorld*, PF_Fixed,
                       PF_EffectWorld*));
// The four untyped pointers in a row accept any object pointer without a cast, so the compiler
// cannot tell a caller that two of them are swapped.
HOST_MEMBER(_PF_UtilCallbacks, convolve, 56, 8,
            PF_Err (*)(PF_ProgPtr, PF_EffectWorld*, const PF_Rect*, PF_KernelFlags, A_long, void*,
                       void*, void*, void*, PF_EffectWorld*));
// Two worlds of one type are followed by two rectangles of one type, so a call with either pair
// exchanged still compiles.
HOST_MEMBER(_PF_UtilCallbacks, copy, 64, 8,
            PF_Err (*)(PF_ProgPtr, PF_EffectWorld*, PF_EffectWorld*, PF_Rect*, PF_Rect*));
HOST_MEMBER(_PF_UtilCallbacks, fill, 72, 8,
            PF_Err (*)(PF_ProgPtr, const PF_Pixel*, const PF_Rect*, PF_EffectWorld*));
HOST_MEMBER(_PF_UtilCallbacks, gaussian_kernel, 80, 8,
            PF_Err (*)(PF_ProgPtr, A_FpLong, PF_KernelFlags, A_FpLong, A_long*, void*));
// The iterate calls take the whole PF_InData as their first argument, where most of this table
// takes only the PF_ProgPtr.
HOST_MEMBER(_PF_UtilCallbacks, iterate, 88, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, void*,
                       PF_IteratePixel8Func, PF_EffectWorld*));
HOST_MEMBER(_PF_UtilCallbacks, premultiply, 96, 8, PF_Err (*)(PF_ProgPtr, A_long, PF_EffectWorld*));
HOST_MEMBER(_PF_UtilCallbacks, premultiply_color, 104, 8,
            PF_Err (*)(PF_ProgPtr, PF_EffectWorld*, const PF_Pixel*, A_long, PF_EffectWorld*));
// This call takes PF_NewWorldFlags, while PF_NewWorld in PF_WorldSuite2 takes a boolean and a
// pixel format. The two are not interchangeable.
HOST_MEMBER(_PF_UtilCallbacks, new_world, 112, 8,
            PF_Err (*)(PF_ProgPtr, A_long, A_long, PF_NewWorldFlags, PF_EffectWorld*));
HOST_MEMBER(_PF_UtilCallbacks, dispose_world, 120, 8, PF_Err (*)(PF_ProgPtr, PF_EffectWorld*));
// Compared with iterate, a const point comes between the rectangle and the untyped pointer.
HOST_MEMBER(_PF_UtilCallbacks, iterate_origin, 128, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, const PF_Point*,
                       void*, PF_IteratePixel8Func, PF_EffectWorld*));
HOST_MEMBER(_PF_UtilCallbacks, iterate_lut, 136, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, A_u_char*,
                       A_u_char*, A_u_char*, A_u_char*, PF_EffectWorld*));
// The world, the mode and the mask are const; only the last world is writable. The same signature
// stands at offset 40 of PF_WorldTransformSuite1.
HOST_MEMBER(_PF_UtilCallbacks, transfer_rect, 144, 8,
            PF_Err (*)(PF_ProgPtr, PF_Quality, PF_ModeFlags, PF_Field, const PF_Rect*,
                       const PF_EffectWorld*, const PF_CompositeMode*, const PF_MaskWorld*, A_long,
                       A_long, PF_EffectWorld*));
// The matrices are passed by pointer with a separate A_long and boolean after them, so the
// signature alone does not bound how many are read.
HOST_MEMBER(_PF_UtilCallbacks, transform_world, 152, 8,
            PF_Err (*)(PF_ProgPtr, PF_Quality, PF_ModeFlags, PF_Field, const PF_EffectWorld*,
                       const PF_CompositeMode*, const PF_MaskWorld*, const PF_FloatMatrix*, A_long,
                       PF_Boolean, const PF_Rect*, PF_EffectWorld*));
// The first four handle calls stand together from 160 to 192, but the size query is at 440 and the
// resize at 464. PF_HandleSuite1 has all six in one run, so offsets must not be carried over from
// one table to the other.
HOST_MEMBER(_PF_UtilCallbacks, host_new_handle, 160, 8, PF_Handle (*)(A_u_longlong));
HOST_MEMBER(_PF_UtilCallbacks, host_lock_handle, 168, 8, void* (*)(PF_Handle));
HOST_MEMBER(_PF_UtilCallbacks, host_unlock_handle, 176, 8, void (*)(PF_Handle));
HOST_MEMBER(_PF_UtilCallbacks, host_dispose_handle, 184, 8, void (*)(PF_Handle));
HOST_MEMBER(_PF_UtilCallbacks, get_callback_addr, 192, 8,
            PF_Err (*)(PF_ProgPtr, PF_Quality, PF_ModeFlags, PF_CallbackID, PF_CallbackFunc*));
// The ellipsis is part of the type: a variadic function can follow a different calling convention,
// so a fixed argument list in its place would be a real change.
HOST_MEMBER(_PF_UtilCallbacks, app, 200, 8, PF_Err (*)(PF_ProgPtr, A_long, ...));
// The whole block is embedded by value, so it takes 160 bytes and the next member starts at 208 +
// 160 = 368.
HOST_MEMBER(_PF_UtilCallbacks, ansi, 208, 160, PF_ANSICallbacksBlock);
// Eight pointers are embedded here as well, and 368 + 64 = 432 gives the offset of
// get_platform_data.
HOST_MEMBER(_PF_UtilCallbacks, colorCB, 368, 64, PF_ColorCallbacks);
HOST_MEMBER(_PF_UtilCallbacks, get_platform_data, 432, 8,
            PF_Err (*)(PF_ProgPtr, PF_PlatDataID, void*));
// The size is returned in 64 bits, matching the argument of host_new_handle and
// host_resize_handle.
HOST_MEMBER(_PF_UtilCallbacks, host_get_handle_size, 440, 8, A_u_longlong (*)(PF_Handle));
HOST_MEMBER(_PF_UtilCallbacks, iterate_origin_non_clip_src, 448, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, const PF_Point*,
                       void*, PF_IteratePixel8Func, PF_EffectWorld*));
// Neither a host reference nor a PF_InData is passed. The callback's type is written out, so its
// own parameters are held by this line too.
HOST_MEMBER(_PF_UtilCallbacks, iterate_generic, 456, 8,
            PF_Err (*)(A_long, void*, PF_Err (*)(void*, A_long, A_long, A_long)));
// The new size comes first, then the address of the handle, so the call can replace the caller's
// handle value.
HOST_MEMBER(_PF_UtilCallbacks, host_resize_handle, 464, 8, PF_Err (*)(A_u_longlong, PF_Handle*));
// The 16-bit calls have slots of their own from here on, apart from their 8-bit counterparts:
// subpixel_sample is at 8 and this one at 472. The output pixel type is what differs in the
// signature.
HOST_MEMBER(_PF_UtilCallbacks, subpixel_sample16, 472, 8,
            PF_Err (*)(PF_ProgPtr, PF_Fixed, PF_Fixed, const PF_SampPB*, PF_Pixel16*));
HOST_MEMBER(_PF_UtilCallbacks, area_sample16, 480, 8,
            PF_Err (*)(PF_ProgPtr, PF_Fixed, PF_Fixed, const PF_SampPB*, PF_Pixel16*));
HOST_MEMBER(_PF_UtilCallbacks, fill16, 488, 8,
            PF_Err (*)(PF_ProgPtr, const PF_Pixel16*, const PF_Rect*, PF_EffectWorld*));
HOST_MEMBER(_PF_UtilCallbacks, premultiply_color16, 496, 8,
            PF_Err (*)(PF_ProgPtr, PF_EffectWorld*, const PF_Pixel16*, A_long, PF_EffectWorld*));
// Its signature differs from iterate at 88 only in the pixel callback, PF_IteratePixel16Func,
// which keeps an 8-bit callback from being passed unnoticed.
HOST_MEMBER(_PF_UtilCallbacks, iterate16, 504, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, void*,
                       PF_IteratePixel16Func, PF_EffectWorld*));
HOST_MEMBER(_PF_UtilCallbacks, iterate_origin16, 512, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, const PF_Point*,
                       void*, PF_IteratePixel16Func, PF_EffectWorld*));
HOST_MEMBER(_PF_UtilCallbacks, iterate_origin_non_clip_src16, 520, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, const PF_Point*,
                       void*, PF_IteratePixel16Func, PF_EffectWorld*));
// The two getters differ only in the last parameter, a pointer to a pointer of the matching pixel
// type, so the result comes back through that argument and the return value carries the error.
HOST_MEMBER(_PF_UtilCallbacks, get_pixel_data8, 528, 8,
            PF_Err (*)(PF_EffectWorld*, PF_PixelPtr, PF_Pixel8**));
HOST_MEMBER(_PF_UtilCallbacks, get_pixel_data16, 536, 8,
            PF_Err (*)(PF_EffectWorld*, PF_PixelPtr, PF_Pixel16**));
// One 4-byte element ends at 548, and four bytes of tail padding make 552. It is declared as an
// array of one, which is a different type from a single A_long.
HOST_MEMBER(_PF_UtilCallbacks, reserved, 544, 4, A_long[1]);

// PF_ANSICallbacksBlock
HOST_RECORD(PF_ANSICallbacksBlock, 160, 8);
// Many entries in this block share one signature, double to double. If two of them changed places,
// size and type would still match; the offset is what holds the order.
HOST_MEMBER(PF_ANSICallbacksBlock, atan, 0, 8, A_FpLong (*)(A_FpLong));
HOST_MEMBER(PF_ANSICallbacksBlock, atan2, 8, 8, A_FpLong (*)(A_FpLong, A_FpLong));
HOST_MEMBER(PF_ANSICallbacksBlock, ceil, 16, 8, A_FpLong (*)(A_FpLong));
HOST_MEMBER(PF_ANSICallbacksBlock, cos, 24, 8, A_FpLong (*)(A_FpLong));
HOST_MEMBER(PF_ANSICallbacksBlock, exp, 32, 8, A_FpLong (*)(A_FpLong));
HOST_MEMBER(PF_ANSICallbacksBlock, fabs, 40, 8, A_FpLong (*)(A_FpLong));
HOST_MEMBER(PF_ANSICallbacksBlock, floor, 48, 8, A_FpLong (*)(A_FpLong));
HOST_MEMBER(PF_ANSICallbacksBlock, fmod, 56, 8, A_FpLong (*)(A_FpLong, A_FpLong));
HOST_MEMBER(PF_ANSICallbacksBlock, hypot, 64, 8, A_FpLong (*)(A_FpLong, A_FpLong));
HOST_MEMBER(PF_ANSICallbacksBlock, log, 72, 8, A_FpLong (*)(A_FpLong));
HOST_MEMBER(PF_ANSICallbacksBlock, log10, 80, 8, A_FpLong (*)(A_FpLong));
HOST_MEMBER(PF_ANSICallbacksBlock, pow, 88, 8, A_FpLong (*)(A_FpLong, A_FpLong));
HOST_MEMBER(PF_ANSICallbacksBlock, sin, 96, 8, A_FpLong (*)(A_FpLong));
HOST_MEMBER(PF_ANSICallbacksBlock, sqrt, 104, 8, A_FpLong (*)(A_FpLong));
HOST_MEMBER(PF_ANSICallbacksBlock, tan, 112, 8, A_FpLong (*)(A_FpLong));
// Fifteen math pointers come first, 15 × 8 = 120. The ellipsis belongs to the type, as in the C
// function of this name.
HOST_MEMBER(PF_ANSICallbacksBlock, sprintf, 120, 8, int (*)(A_char*, const A_char*, ...));
HOST_MEMBER(PF_ANSICallbacksBlock, strcpy, 128, 8, A_char* (*)(A_char*, const A_char*));
// asin and acos follow the two string functions instead of standing with the other trigonometric
// ones, so the block cannot be taken for a sorted list.
HOST_MEMBER(PF_ANSICallbacksBlock, asin, 136, 8, A_FpLong (*)(A_FpLong));
HOST_MEMBER(PF_ANSICallbacksBlock, acos, 144, 8, A_FpLong (*)(A_FpLong));
// Nineteen pointers end at 152. This 4-byte element and four bytes of padding bring the block to
// the 160 bytes that _PF_UtilCallbacks sets aside for it.
HOST_MEMBER(PF_ANSICallbacksBlock, unused_longA, 152, 4, A_long[1]);

// PF_ParamDef
HOST_RECORD(PF_ParamDef, 176, 8);
// The union has no name of its own in the host's headers, so its type is taken from the member
// itself. This type check therefore cannot fail; the content is held where PF_ParamDef_uu is
// checked.
HOST_MEMBER(PF_ParamDef, uu, 0, 4, PF_ParamDef_uu);
HOST_MEMBER(PF_ParamDef, ui_flags, 4, 4, PF_ParamUIFlags);
// Two 2-byte sizes share one 4-byte slot, which puts param_type at 12 without padding.
HOST_MEMBER(PF_ParamDef, ui_width, 8, 2, A_short);
HOST_MEMBER(PF_ParamDef, ui_height, 10, 2, A_short);
// The type comes before the value union at 56 and tells which of the union's members is in use.
HOST_MEMBER(PF_ParamDef, param_type, 12, 4, PF_ParamType);
// The array holds the 31 characters of PF_MAX_EFFECT_PARAM_NAME_LEN and a terminating zero: 16 +
// 32 = 48.
HOST_MEMBER(PF_ParamDef, name_do_not_use_directly, 16, 32, A_char[32]);
HOST_MEMBER(PF_ParamDef, flags, 48, 4, PF_ParamFlags);
// This member fills the four bytes before the union. The union needs 8-byte alignment, so it would
// start at 56 either way.
HOST_MEMBER(PF_ParamDef, unused, 52, 4, A_long);
// The union is as large as its largest member, the 120-byte layer, so every parameter takes 56 +
// 120 = 176 bytes whatever its type.
HOST_MEMBER(PF_ParamDef, u, 56, 120, PF_ParamDefUnion);

// PF_ParamDefUnion
HOST_RECORD(PF_ParamDefUnion, 120, 8);
// All members of a union start at 0, so writing one overwrites the others. The layer sets the size
// of 120, and members holding doubles or pointers set the 8-byte alignment.
HOST_MEMBER(PF_ParamDefUnion, ld, 0, 120, PF_LayerDef);
HOST_MEMBER(PF_ParamDefUnion, sd, 0, 88, PF_SliderDef);
// The size is 92, not 96, because the fixed slider needs only 4-byte alignment. Inside the union
// the rest up to 120 bytes does not belong to it.
HOST_MEMBER(PF_ParamDefUnion, fd, 0, 92, PF_FixedSliderDef);
HOST_MEMBER(PF_ParamDefUnion, ad, 0, 16, PF_AngleDef);
HOST_MEMBER(PF_ParamDefUnion, bd, 0, 16, PF_CheckBoxDef);
HOST_MEMBER(PF_ParamDefUnion, cd, 0, 8, PF_ColorDef);
HOST_MEMBER(PF_ParamDefUnion, td, 0, 20, PF_PointDef);
HOST_MEMBER(PF_ParamDefUnion, pd, 0, 16, PF_PopupDef);
// The size equals that of PF_SliderDef, 88, but the layouts differ: the value takes eight bytes
// here and four there. Reading through the wrong member would mix them up without a size error.
HOST_MEMBER(PF_ParamDefUnion, fs_d, 0, 88, PF_FloatSliderDef);
HOST_MEMBER(PF_ParamDefUnion, arb_d, 0, 32, PF_ArbitraryDef);
HOST_MEMBER(PF_ParamDefUnion, path_d, 0, 12, PF_PathDef);
HOST_MEMBER(PF_ParamDefUnion, button_d, 0, 16, PF_ButtonDef);
HOST_MEMBER(PF_ParamDefUnion, point3d_d, 0, 64, PF_Point3DDef);

// PF_LayerDef
HOST_RECORD(PF_LayerDef, 120, 8);
HOST_MEMBER(PF_LayerDef, reserved0, 0, 8, void*);
HOST_MEMBER(PF_LayerDef, reserved1, 8, 8, void*);
// The flags end at 20, and the pixel pointer has to start on a multiple of eight, so four bytes of
// padding follow.
HOST_MEMBER(PF_LayerDef, world_flags, 16, 4, PF_WorldFlags);
HOST_MEMBER(PF_LayerDef, data, 24, 8, PF_PixelPtr);
// A row's length is a signed 32-bit number of bytes, which limits a row to 2147483647 bytes,
// padding included. It is separate from the width, which counts pixels.
HOST_MEMBER(PF_LayerDef, rowbytes, 32, 4, A_long);
HOST_MEMBER(PF_LayerDef, width, 36, 4, A_long);
HOST_MEMBER(PF_LayerDef, height, 40, 4, A_long);
// The rectangle type is PF_UnionableRect, not PF_Rect. Both are held at 16 bytes below, but they
// are checked under their own names.
HOST_MEMBER(PF_LayerDef, extent_hint, 44, 16, PF_UnionableRect);
// The rectangle ends at 60, so four bytes are skipped to align this pointer at 64.
HOST_MEMBER(PF_LayerDef, platform_ref, 64, 8, void*);
HOST_MEMBER(PF_LayerDef, reserved_long1, 72, 4, A_long);
// Despite its name the member is an 8-byte pointer, as is reserved_long2 below. Declaring either
// as A_long would change its size and type; reserved_long1 really is four bytes and leaves a gap
// of four before this one.
HOST_MEMBER(PF_LayerDef, reserved_long4, 80, 8, void*);
HOST_MEMBER(PF_LayerDef, pix_aspect_ratio, 88, 8, PF_RationalScale);
HOST_MEMBER(PF_LayerDef, reserved_long2, 96, 8, void*);
HOST_MEMBER(PF_LayerDef, origin_x, 104, 4, A_long);
HOST_MEMBER(PF_LayerDef, origin_y, 108, 4, A_long);
HOST_MEMBER(PF_LayerDef, reserved_long3, 112, 4, A_long);
// Four 4-byte members from 104 on fill the record exactly to 120, so there is no tail padding. The
// constants PF_LayerDefault_NONE and PF_LayerDefault_MYSELF, 0 and -1, fit this signed type.
HOST_MEMBER(PF_LayerDef, dephault, 116, 4, A_long);

// PF_ButtonDef
HOST_RECORD(PF_ButtonDef, 16, 8);
// The value ends at 4, and the pointer in the union needs 8-byte alignment, so bytes 4 to 7 are
// padding here. The popup and the checkbox use those same bytes for members.
HOST_MEMBER(PF_ButtonDef, value, 0, 4, PF_ParamValue);
HOST_MEMBER(PF_ButtonDef, u, 8, 8, PF_ButtonDef_u);

// PF_PopupDef
HOST_RECORD(PF_PopupDef, 16, 8);
HOST_MEMBER(PF_PopupDef, value, 0, 4, PF_ParamValue);
// The count and the default are 2-byte numbers although the value before them has four bytes, so
// neither can exceed 32767.
HOST_MEMBER(PF_PopupDef, num_choices, 4, 2, A_short);
HOST_MEMBER(PF_PopupDef, dephault, 6, 2, A_short);
HOST_MEMBER(PF_PopupDef, u, 8, 8, PF_PopupDef_u);

// PF_CheckBoxDef
HOST_RECORD(PF_CheckBoxDef, 16, 8);
HOST_MEMBER(PF_CheckBoxDef, value, 0, 4, PF_ParamValue);
// The default is a single byte while the value takes four. With the reserved byte and the reserved
// short it fills 4 to 8, so the union follows without padding.
HOST_MEMBER(PF_CheckBoxDef, dephault, 4, 1, PF_Boolean);
HOST_MEMBER(PF_CheckBoxDef, reserved, 5, 1, A_char);
HOST_MEMBER(PF_CheckBoxDef, reserved1, 6, 2, A_short);
HOST_MEMBER(PF_CheckBoxDef, u, 8, 8, PF_CheckBoxDef_u);

// PF_SmartRenderExtra
HOST_RECORD(PF_SmartRenderExtra, 16, 8);
// Only the two pointers are in the record, so the input and the callback table keep their own
// layouts and can change size without moving anything here.
HOST_MEMBER(PF_SmartRenderExtra, input, 0, 8, PF_SmartRenderInput*);
HOST_MEMBER(PF_SmartRenderExtra, cb, 8, 8, PF_SmartRenderCallbacks*);

// PF_SmartRenderInput
HOST_RECORD(PF_SmartRenderInput, 72, 8);
HOST_MEMBER(PF_SmartRenderInput, output_request, 0, 44, PF_RenderRequest);
// The request ends at 44, which suits a 2-byte number. It ends at 46, and two bytes of padding
// align the next pointer at 48.
HOST_MEMBER(PF_SmartRenderInput, bitdepth, 44, 2, short);
HOST_MEMBER(PF_SmartRenderInput, pre_render_data, 48, 8, void*);
// The pointer is to const data, so the module can read through it but not write without a cast. It
// stands at 56 here and at 48 in PF_PreRenderInput, which has no pre_render_data before it.
HOST_MEMBER(PF_SmartRenderInput, gpu_data, 56, 8, const void*);
HOST_MEMBER(PF_SmartRenderInput, what_gpu, 64, 4, PF_GPU_Framework);
// Two 4-byte members end the record at 72 without tail padding.
HOST_MEMBER(PF_SmartRenderInput, device_index, 68, 4, A_u_long);

// PF_SmartRenderCallbacks
HOST_RECORD(PF_SmartRenderCallbacks, 24, 8);
// The world is returned through a pointer to a pointer, so the callback supplies an address
// instead of filling in a record of the caller's.
HOST_MEMBER(PF_SmartRenderCallbacks, checkout_layer_pixels, 0, 8,
            PF_Err (*)(PF_ProgPtr, A_long, PF_EffectWorld**));
HOST_MEMBER(PF_SmartRenderCallbacks, checkin_layer_pixels, 8, 8, PF_Err (*)(PF_ProgPtr, A_long));
HOST_MEMBER(PF_SmartRenderCallbacks, checkout_output, 16, 8,
            PF_Err (*)(PF_ProgPtr, PF_EffectWorld**));

// PF_PreRenderExtra
HOST_RECORD(PF_PreRenderExtra, 24, 8);
// Unlike PF_SmartRenderExtra, this record has an output pointer in the middle, so the callbacks
// are at 16 here and at 8 there.
HOST_MEMBER(PF_PreRenderExtra, input, 0, 8, PF_PreRenderInput*);
HOST_MEMBER(PF_PreRenderExtra, output, 8, 8, PF_PreRenderOutput*);
HOST_MEMBER(PF_PreRenderExtra, cb, 16, 8, PF_PreRenderCallbacks*);

// PF_PreRenderInput
HOST_RECORD(PF_PreRenderInput, 64, 8);
HOST_MEMBER(PF_PreRenderInput, output_request, 0, 44, PF_RenderRequest);
HOST_MEMBER(PF_PreRenderInput, bitdepth, 44, 2, short);
// Bytes 46 and 47 are padding after the 2-byte depth. The GPU members come eight bytes earlier
// than in PF_SmartRenderInput, so the two inputs cannot share one view beyond the depth.
HOST_MEMBER(PF_PreRenderInput, gpu_data, 48, 8, const void*);
HOST_MEMBER(PF_PreRenderInput, what_gpu, 56, 4, PF_GPU_Framework);
HOST_MEMBER(PF_PreRenderInput, device_index, 60, 4, A_u_long);

// PF_PreRenderOutput
HOST_RECORD(PF_PreRenderOutput, 56, 8);
HOST_MEMBER(PF_PreRenderOutput, result_rect, 0, 16, PF_LRect);
HOST_MEMBER(PF_PreRenderOutput, max_result_rect, 16, 16, PF_LRect);
// Two single bytes and a 2-byte flag word share the slot from 32 to 36; four bytes of padding then
// align the data pointer at 40.
HOST_MEMBER(PF_PreRenderOutput, solid, 32, 1, PF_Boolean);
HOST_MEMBER(PF_PreRenderOutput, reserved, 33, 1, PF_Boolean);
// These flags have only two bytes, where the module's other output flags, PF_OutFlags and
// PF_OutFlags2, have four.
HOST_MEMBER(PF_PreRenderOutput, flags, 34, 2, PF_RenderOutputFlags);
HOST_MEMBER(PF_PreRenderOutput, pre_render_data, 40, 8, void*);
// The function to delete the data is stored beside the data pointer, so whoever holds the output
// can dispose of the data without knowing its type.
HOST_MEMBER(PF_PreRenderOutput, delete_pre_render_data_func, 48, 8, PF_DeletePreRenderDataFunc);

// PF_RenderRequest
HOST_RECORD(PF_RenderRequest, 44, 4);
// The whole request has 4-byte alignment, which lets it end at 44. Records that embed it can
// therefore place a 2-byte member directly behind it.
HOST_MEMBER(PF_RenderRequest, rect, 0, 16, PF_LRect);
HOST_MEMBER(PF_RenderRequest, field, 16, 4, PF_Field);
HOST_MEMBER(PF_RenderRequest, channel_mask, 20, 4, PF_ChannelMask);
HOST_MEMBER(PF_RenderRequest, preserve_rgb_of_zero_alpha, 24, 1, PF_Boolean);
// Three bytes are declared where the compiler would otherwise have put padding, so the array at 28
// is aligned: 25 + 3 = 28.
HOST_MEMBER(PF_RenderRequest, unused, 25, 3, char[3]);
HOST_MEMBER(PF_RenderRequest, reserved, 28, 16, A_long[4]);

// PF_CheckoutResult
HOST_RECORD(PF_CheckoutResult, 76, 4);
// The result rectangle and the maximum come in the same order and at the same offsets as in
// PF_PreRenderOutput, but the members after them differ.
HOST_MEMBER(PF_CheckoutResult, result_rect, 0, 16, PF_LRect);
HOST_MEMBER(PF_CheckoutResult, max_result_rect, 16, 16, PF_LRect);
HOST_MEMBER(PF_CheckoutResult, par, 32, 8, PF_RationalScale);
HOST_MEMBER(PF_CheckoutResult, solid, 40, 1, PF_Boolean);
// The three reserved bytes complete the slot started by solid: 41 + 3 = 44.
HOST_MEMBER(PF_CheckoutResult, reservedB, 41, 3, PF_Boolean[3]);
HOST_MEMBER(PF_CheckoutResult, ref_width, 44, 4, A_long);
HOST_MEMBER(PF_CheckoutResult, ref_height, 48, 4, A_long);
// Six 4-byte elements end the record at 52 + 24 = 76. Nothing in it needs more than 4-byte
// alignment, so 76 is not rounded up to 80.
HOST_MEMBER(PF_CheckoutResult, reserved, 52, 24, A_long[6]);

// PF_PreRenderCallbacks
HOST_RECORD(PF_PreRenderCallbacks, 16, 8);
// The request is const, and the last argument is a PF_CheckoutResult that the caller provides. Two
// A_long values stand before the unsigned scale, and a third one before the request.
HOST_MEMBER(PF_PreRenderCallbacks, checkout_layer, 0, 8,
            PF_Err (*)(PF_ProgPtr, PF_ParamIndex, A_long, const PF_RenderRequest*, A_long, A_long,
                       A_u_long, PF_CheckoutResult*));
HOST_MEMBER(PF_PreRenderCallbacks, GuidMixInPtr, 8, 8,
            PF_Err (*)(PF_ProgPtr, A_u_long, const void*));

// SPBasicSuite
HOST_RECORD(SPBasicSuite, 56, 8);
// A suite is asked for by name and version together, and its table comes back as a pointer to
// const. The names and versions the module uses are held at the end of the file.
HOST_MEMBER(SPBasicSuite, AcquireSuite, 0, 8, SPErr (*)(const char*, int32_t, const void**));
HOST_MEMBER(SPBasicSuite, ReleaseSuite, 8, 8, SPErr (*)(const char*, int32_t));
// The result type is one byte or four depending on the platform, as the SPBoolean checks show, but
// the slot is a pointer and stays at eight bytes.
HOST_MEMBER(SPBasicSuite, IsEqual, 16, 8, SPBoolean (*)(const char*, const char*));
HOST_MEMBER(SPBasicSuite, AllocateBlock, 24, 8, SPErr (*)(size_t, void**));
HOST_MEMBER(SPBasicSuite, FreeBlock, 32, 8, SPErr (*)(void*));
// The new block comes back through the last argument, separately from the old pointer passed
// first, and the return value carries only the error.
HOST_MEMBER(SPBasicSuite, ReallocateBlock, 40, 8, SPErr (*)(void*, size_t, void**));
// The seventh pointer completes the table: 7 × 8 = 56.
HOST_MEMBER(SPBasicSuite, Undefined, 48, 8, SPErr (*)());

// PF_HandleSuite1
HOST_RECORD(PF_HandleSuite1, 48, 8);
// Sizes are given as A_HandleSize, held at eight bytes below; _PF_UtilCallbacks uses A_u_longlong
// for the same calls.
HOST_MEMBER(PF_HandleSuite1, host_new_handle, 0, 8, PF_Handle (*)(A_HandleSize));
HOST_MEMBER(PF_HandleSuite1, host_lock_handle, 8, 8, void* (*)(PF_Handle));
HOST_MEMBER(PF_HandleSuite1, host_unlock_handle, 16, 8, void (*)(PF_Handle));
HOST_MEMBER(PF_HandleSuite1, host_dispose_handle, 24, 8, void (*)(PF_Handle));
// In this suite the size query directly follows dispose, 32 against 440 in _PF_UtilCallbacks.
HOST_MEMBER(PF_HandleSuite1, host_get_handle_size, 32, 8, A_HandleSize (*)(PF_Handle));
HOST_MEMBER(PF_HandleSuite1, host_resize_handle, 40, 8, PF_Err (*)(A_HandleSize, PF_Handle*));

// PF_WorldSuite2
HOST_RECORD(PF_WorldSuite2, 24, 8);
// The pixel format is an argument of its own, so the depth of the new world is named by one of the
// PF_PixelFormat values checked below.
HOST_MEMBER(PF_WorldSuite2, PF_NewWorld, 0, 8,
            PF_Err (*)(PF_ProgPtr, A_long, A_long, PF_Boolean, PF_PixelFormat, PF_EffectWorld*));
HOST_MEMBER(PF_WorldSuite2, PF_DisposeWorld, 8, 8, PF_Err (*)(PF_ProgPtr, PF_EffectWorld*));
// The world is only read, and the format is written through the second pointer while the return
// value is free for the error.
HOST_MEMBER(PF_WorldSuite2, PF_GetPixelFormat, 16, 8,
            PF_Err (*)(const PF_EffectWorld*, PF_PixelFormat*));

// PF_Iterate8Suite2
HOST_RECORD(PF_Iterate8Suite2, 40, 8);
// The pixel callback is written out in full, so this line also holds its parameters: an untyped
// pointer, two positions and two 8-bit pixels.
HOST_MEMBER(PF_Iterate8Suite2, iterate, 0, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, void*,
                       PF_Err (*)(void*, A_long, A_long, PF_Pixel*, PF_Pixel*), PF_EffectWorld*));
HOST_MEMBER(PF_Iterate8Suite2, iterate_origin, 8, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, const PF_Point*,
                       void*, PF_Err (*)(void*, A_long, A_long, PF_Pixel*, PF_Pixel*),
                       PF_EffectWorld*));
// The lookup call exists in this suite but not in the 16-bit and float ones. It moves
// iterate_origin_non_clip_src to 24 here, while it is at 16 in those two.
HOST_MEMBER(PF_Iterate8Suite2, iterate_lut, 16, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, A_u_char*,
                       A_u_char*, A_u_char*, A_u_char*, PF_EffectWorld*));
HOST_MEMBER(PF_Iterate8Suite2, iterate_origin_non_clip_src, 24, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, const PF_Point*,
                       void*, PF_Err (*)(void*, A_long, A_long, PF_Pixel*, PF_Pixel*),
                       PF_EffectWorld*));
HOST_MEMBER(PF_Iterate8Suite2, iterate_generic, 32, 8,
            PF_Err (*)(A_long, void*, PF_Err (*)(void*, A_long, A_long, A_long)));

// PF_iterate16Suite2
HOST_RECORD(PF_iterate16Suite2, 24, 8);
// This suite has three calls, 3 × 8 = 24 bytes, and its callbacks take PF_Pixel16 where the first
// suite takes PF_Pixel.
HOST_MEMBER(PF_iterate16Suite2, iterate, 0, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, void*,
                       PF_Err (*)(void*, A_long, A_long, PF_Pixel16*, PF_Pixel16*),
                       PF_EffectWorld*));
HOST_MEMBER(PF_iterate16Suite2, iterate_origin, 8, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, const PF_Point*,
                       void*, PF_Err (*)(void*, A_long, A_long, PF_Pixel16*, PF_Pixel16*),
                       PF_EffectWorld*));
HOST_MEMBER(PF_iterate16Suite2, iterate_origin_non_clip_src, 16, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, const PF_Point*,
                       void*, PF_Err (*)(void*, A_long, A_long, PF_Pixel16*, PF_Pixel16*),
                       PF_EffectWorld*));

// PF_iterateFloatSuite2
HOST_RECORD(PF_iterateFloatSuite2, 24, 8);
// The pixel callback goes by its alias here. The three slots have the same offsets as in
// PF_iterate16Suite2, so only the callback type separates the two tables.
HOST_MEMBER(PF_iterateFloatSuite2, iterate, 0, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, void*,
                       PF_IteratePixelFloatFunc, PF_EffectWorld*));
HOST_MEMBER(PF_iterateFloatSuite2, iterate_origin, 8, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, const PF_Point*,
                       void*, PF_IteratePixelFloatFunc, PF_EffectWorld*));
HOST_MEMBER(PF_iterateFloatSuite2, iterate_origin_non_clip_src, 16, 8,
            PF_Err (*)(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, const PF_Point*,
                       void*, PF_IteratePixelFloatFunc, PF_EffectWorld*));

// PF_ParamUtilsSuite3
HOST_RECORD(PF_ParamUtilsSuite3, 72, 8);
HOST_MEMBER(PF_ParamUtilsSuite3, PF_UpdateParamUI, 0, 8,
            PF_Err (*)(PF_ProgPtr, PF_ParamIndex, const PF_ParamDef*));
// Two const times come before the state, which is the one writable argument.
HOST_MEMBER(PF_ParamUtilsSuite3, PF_GetCurrentState, 8, 8,
            PF_Err (*)(PF_ProgPtr, PF_ParamIndex, const A_Time*, const A_Time*, PF_State*));
// Equality comes back as an A_Boolean, while PF_IsIdenticalCheckout uses PF_Boolean. Both are one
// byte, but the check keeps the names as the host declares them.
HOST_MEMBER(PF_ParamUtilsSuite3, PF_AreStatesIdentical, 16, 8,
            PF_Err (*)(PF_ProgPtr, const PF_State*, const PF_State*, A_Boolean*));
// Two groups of two signed times and one unsigned scale follow each other, so a caller who swaps
// whole groups gets no error from the compiler.
HOST_MEMBER(PF_ParamUtilsSuite3, PF_IsIdenticalCheckout, 24, 8,
            PF_Err (*)(PF_ProgPtr, PF_ParamIndex, A_long, A_long, A_u_long, A_long, A_long,
                       A_u_long, PF_Boolean*));
// The search hands back four things through pointers: a found flag, an index, a time and its
// scale.
HOST_MEMBER(PF_ParamUtilsSuite3, PF_FindKeyframeTime, 32, 8,
            PF_Err (*)(PF_ProgPtr, PF_ParamIndex, A_long, A_u_long, PF_TimeDir, PF_Boolean*,
                       PF_KeyIndex*, A_long*, A_u_long*));
HOST_MEMBER(PF_ParamUtilsSuite3, PF_GetKeyframeCount, 40, 8,
            PF_Err (*)(PF_ProgPtr, PF_ParamIndex, PF_KeyIndex*));
// The caller gets a filled PF_ParamDef, and PF_CheckinKeyframe in the next slot takes the same
// record back.
HOST_MEMBER(PF_ParamUtilsSuite3, PF_CheckoutKeyframe, 48, 8,
            PF_Err (*)(PF_ProgPtr, PF_ParamIndex, PF_KeyIndex, A_long*, A_u_long*, PF_ParamDef*));
HOST_MEMBER(PF_ParamUtilsSuite3, PF_CheckinKeyframe, 56, 8, PF_Err (*)(PF_ProgPtr, PF_ParamDef*));
HOST_MEMBER(PF_ParamUtilsSuite3, PF_KeyIndexToTime, 64, 8,
            PF_Err (*)(PF_ProgPtr, PF_ParamIndex, PF_KeyIndex, A_long*, A_u_long*));

// PF_WorldTransformSuite1
HOST_RECORD(PF_WorldTransformSuite1, 56, 8);
// Six of this suite's seven signatures are the same as those in _PF_UtilCallbacks, but they are
// packed together here, so the offsets differ.
HOST_MEMBER(PF_WorldTransformSuite1, composite_rect, 0, 8,
            PF_Err (*)(PF_ProgPtr, PF_Rect*, A_long, PF_EffectWorld*, A_long, A_long, PF_Field,
                       PF_XferMode, PF_EffectWorld*));
HOST_MEMBER(PF_WorldTransformSuite1, blend, 8, 8,
            PF_Err (*)(PF_ProgPtr, const PF_EffectWorld*, const PF_EffectWorld*, PF_Fixed,
                       PF_EffectWorld*));
HOST_MEMBER(PF_WorldTransformSuite1, convolve, 16, 8,
            PF_Err (*)(PF_ProgPtr, PF_EffectWorld*, const PF_Rect*, PF_KernelFlags, A_long, void*,
                       void*, void*, void*, PF_EffectWorld*));
HOST_MEMBER(PF_WorldTransformSuite1, copy, 24, 8,
            PF_Err (*)(PF_ProgPtr, PF_EffectWorld*, PF_EffectWorld*, PF_Rect*, PF_Rect*));
// The type is identical to that of copy, so nothing but the offset keeps the two calls apart.
HOST_MEMBER(PF_WorldTransformSuite1, copy_hq, 32, 8,
            PF_Err (*)(PF_ProgPtr, PF_EffectWorld*, PF_EffectWorld*, PF_Rect*, PF_Rect*));
HOST_MEMBER(PF_WorldTransformSuite1, transfer_rect, 40, 8,
            PF_Err (*)(PF_ProgPtr, PF_Quality, PF_ModeFlags, PF_Field, const PF_Rect*,
                       const PF_EffectWorld*, const PF_CompositeMode*, const PF_MaskWorld*, A_long,
                       A_long, PF_EffectWorld*));
HOST_MEMBER(PF_WorldTransformSuite1, transform_world, 48, 8,
            PF_Err (*)(PF_ProgPtr, PF_Quality, PF_ModeFlags, PF_Field, const PF_EffectWorld*,
                       const PF_CompositeMode*, const PF_MaskWorld*, const PF_FloatMatrix*, A_long,
                       PF_Boolean, const PF_Rect*, PF_EffectWorld*));

// PF_Pixel
HOST_RECORD(PF_Pixel, 4, 1);
// Alpha comes first in all three pixel types, followed by red, green and blue. A single byte each
// means no alignment, so a pixel may start at any address.
HOST_MEMBER(PF_Pixel, alpha, 0, 1, A_u_char);
HOST_MEMBER(PF_Pixel, red, 1, 1, A_u_char);
HOST_MEMBER(PF_Pixel, green, 2, 1, A_u_char);
HOST_MEMBER(PF_Pixel, blue, 3, 1, A_u_char);

// PF_Pixel16
HOST_RECORD(PF_Pixel16, 8, 2);
// Each channel doubles to two bytes, making 8 bytes per pixel. The row must keep even addresses
// for direct access.
HOST_MEMBER(PF_Pixel16, alpha, 0, 2, A_u_short);
HOST_MEMBER(PF_Pixel16, red, 2, 2, A_u_short);
HOST_MEMBER(PF_Pixel16, green, 4, 2, A_u_short);
HOST_MEMBER(PF_Pixel16, blue, 6, 2, A_u_short);

// PF_PixelFloat
HOST_RECORD(PF_PixelFloat, 16, 4);
// Four 4-byte floats make 16 bytes, so a row of 7 pixels takes 112 bytes before padding.
HOST_MEMBER(PF_PixelFloat, alpha, 0, 4, PF_FpShort);
HOST_MEMBER(PF_PixelFloat, red, 4, 4, PF_FpShort);
HOST_MEMBER(PF_PixelFloat, green, 8, 4, PF_FpShort);
HOST_MEMBER(PF_PixelFloat, blue, 12, 4, PF_FpShort);

// PF_LRect
HOST_RECORD(PF_LRect, 16, 4);
// The order is left, top, right, bottom. All four have the same type, so an initialiser in another
// order would compile, and only these offsets document the right one.
HOST_MEMBER(PF_LRect, left, 0, 4, A_long);
HOST_MEMBER(PF_LRect, top, 4, 4, A_long);
HOST_MEMBER(PF_LRect, right, 8, 4, A_long);
HOST_MEMBER(PF_LRect, bottom, 12, 4, A_long);

// PF_Point
HOST_RECORD(PF_Point, 8, 4);
// The horizontal coordinate comes before the vertical one.
HOST_MEMBER(PF_Point, h, 0, 4, A_long);
HOST_MEMBER(PF_Point, v, 4, 4, A_long);

// PF_RationalScale
HOST_RECORD(PF_RationalScale, 8, 4);
// The numerator is signed and the denominator unsigned. Mixing them in an expression converts the
// signed one, so a negative numerator needs a cast first.
HOST_MEMBER(PF_RationalScale, num, 0, 4, A_long);
HOST_MEMBER(PF_RationalScale, den, 4, 4, A_u_long);

// PF_SpecVersion
HOST_RECORD(PF_SpecVersion, 4, 2);
HOST_MEMBER(PF_SpecVersion, major, 0, 2, A_short);
HOST_MEMBER(PF_SpecVersion, minor, 2, 2, A_short);

// PF_SoundWorld
HOST_RECORD(PF_SoundWorld, 32, 8);
// The format is embedded by value and takes the first 16 bytes; the sample count ends at 20, and
// four bytes of padding align the pointer at 24.
HOST_MEMBER(PF_SoundWorld, fi, 0, 16, PF_SoundFormatInfo);
HOST_MEMBER(PF_SoundWorld, num_samples, 16, 4, A_long);
HOST_MEMBER(PF_SoundWorld, dataP, 24, 8, void*);

// PF_SoundFormatInfo
HOST_RECORD(PF_SoundFormatInfo, 16, 8);
// The rate is an 8-byte float, which gives the record, and the sound world around it, 8-byte
// alignment. Three 2-byte members end at 14, and two bytes of tail padding make 16.
HOST_MEMBER(PF_SoundFormatInfo, rateF, 0, 8, PF_FpLong);
HOST_MEMBER(PF_SoundFormatInfo, num_channels, 8, 2, PF_SoundChannels);
HOST_MEMBER(PF_SoundFormatInfo, format, 10, 2, PF_SoundFormat);
HOST_MEMBER(PF_SoundFormatInfo, sample_size, 12, 2, PF_SoundSampleSize);

// PF_UserChangedParamExtra
HOST_RECORD(PF_UserChangedParamExtra, 4, 4);
HOST_MEMBER(PF_UserChangedParamExtra, param_index, 0, 4, PF_ParamIndex);

// PF_ColorCallbacks
HOST_RECORD(PF_ColorCallbacks, 64, 8);
// The conversions come in pairs with the last two arguments exchanged: this one takes pixel then
// fixed values, the next fixed values then pixel.
HOST_MEMBER(PF_ColorCallbacks, RGBtoHLS, 0, 8, PF_Err (*)(PF_ProgPtr, PF_Pixel*, PF_Fixed*));
HOST_MEMBER(PF_ColorCallbacks, HLStoRGB, 8, 8, PF_Err (*)(PF_ProgPtr, PF_Fixed*, PF_Pixel*));
HOST_MEMBER(PF_ColorCallbacks, RGBtoYIQ, 16, 8, PF_Err (*)(PF_ProgPtr, PF_Pixel*, PF_Fixed*));
HOST_MEMBER(PF_ColorCallbacks, YIQtoRGB, 24, 8, PF_Err (*)(PF_ProgPtr, PF_Fixed*, PF_Pixel*));
// From here on the result is a single A_long through a pointer, not the PF_Fixed values of the
// conversions above.
HOST_MEMBER(PF_ColorCallbacks, Luminance, 32, 8, PF_Err (*)(PF_ProgPtr, PF_Pixel*, A_long*));
HOST_MEMBER(PF_ColorCallbacks, Hue, 40, 8, PF_Err (*)(PF_ProgPtr, PF_Pixel*, A_long*));
HOST_MEMBER(PF_ColorCallbacks, Lightness, 48, 8, PF_Err (*)(PF_ProgPtr, PF_Pixel*, A_long*));
HOST_MEMBER(PF_ColorCallbacks, Saturation, 56, 8, PF_Err (*)(PF_ProgPtr, PF_Pixel*, A_long*));

// PF_ParamDef_uu
HOST_RECORD(PF_ParamDef_uu, 4, 4);
// Both members occupy the same four bytes, so setting the change flags overwrites the id and the
// other way round.
HOST_MEMBER(PF_ParamDef_uu, id, 0, 4, A_long);
HOST_MEMBER(PF_ParamDef_uu, change_flags, 0, 4, PF_ChangeFlags);

// PF_SliderDef
HOST_RECORD(PF_SliderDef, 88, 4);
// The value and two 32-byte texts take 68 bytes, and five 4-byte members follow: 68 + 20 = 88.
HOST_MEMBER(PF_SliderDef, value, 0, 4, PF_ParamValue);
HOST_MEMBER(PF_SliderDef, value_str, 4, 32, A_char[32]);
HOST_MEMBER(PF_SliderDef, value_desc, 36, 32, A_char[32]);
HOST_MEMBER(PF_SliderDef, valid_min, 68, 4, PF_ParamValue);
HOST_MEMBER(PF_SliderDef, valid_max, 72, 4, PF_ParamValue);
HOST_MEMBER(PF_SliderDef, slider_min, 76, 4, PF_ParamValue);
HOST_MEMBER(PF_SliderDef, slider_max, 80, 4, PF_ParamValue);
HOST_MEMBER(PF_SliderDef, dephault, 84, 4, PF_ParamValue);

// PF_FixedSliderDef
HOST_RECORD(PF_FixedSliderDef, 92, 4);
// The offsets are the same as in PF_SliderDef up to 88, but the numbers are PF_Fixed instead of
// PF_ParamValue. Both are four bytes, so a mix-up shows only in the type.
HOST_MEMBER(PF_FixedSliderDef, value, 0, 4, PF_Fixed);
HOST_MEMBER(PF_FixedSliderDef, value_str, 4, 32, A_char[32]);
HOST_MEMBER(PF_FixedSliderDef, value_desc, 36, 32, A_char[32]);
HOST_MEMBER(PF_FixedSliderDef, valid_min, 68, 4, PF_Fixed);
HOST_MEMBER(PF_FixedSliderDef, valid_max, 72, 4, PF_Fixed);
HOST_MEMBER(PF_FixedSliderDef, slider_min, 76, 4, PF_Fixed);
HOST_MEMBER(PF_FixedSliderDef, slider_max, 80, 4, PF_Fixed);
HOST_MEMBER(PF_FixedSliderDef, dephault, 84, 4, PF_Fixed);
// Two 2-byte members fill the last slot, which makes this record four bytes longer than the plain
// slider.
HOST_MEMBER(PF_FixedSliderDef, precision, 88, 2, PF_Precision);
HOST_MEMBER(PF_FixedSliderDef, display_flags, 90, 2, PF_ValueDisplayFlags);

// PF_AngleDef
HOST_RECORD(PF_AngleDef, 16, 4);
HOST_MEMBER(PF_AngleDef, value, 0, 4, PF_Fixed);
// The default comes directly after the value and before the limits, whereas in the sliders it
// comes after them.
HOST_MEMBER(PF_AngleDef, dephault, 4, 4, PF_Fixed);
HOST_MEMBER(PF_AngleDef, valid_min, 8, 4, PF_Fixed);
HOST_MEMBER(PF_AngleDef, valid_max, 12, 4, PF_Fixed);

// PF_ColorDef
HOST_RECORD(PF_ColorDef, 8, 1);
// Single-byte channels need no alignment, so the record is aligned to 1 and its two pixels lie
// directly side by side.
HOST_MEMBER(PF_ColorDef, value, 0, 4, PF_UnionablePixel);
HOST_MEMBER(PF_ColorDef, dephault, 4, 4, PF_UnionablePixel);

// PF_PointDef
HOST_RECORD(PF_PointDef, 20, 4);
HOST_MEMBER(PF_PointDef, x_value, 0, 4, PF_Fixed);
HOST_MEMBER(PF_PointDef, y_value, 4, 4, PF_Fixed);
// Three reserved bytes and the boolean fill one slot: 8 + 3 + 1 = 12, which aligns the defaults
// without padding.
HOST_MEMBER(PF_PointDef, reserved, 8, 3, A_char[3]);
HOST_MEMBER(PF_PointDef, restrict_bounds, 11, 1, PF_Boolean);
HOST_MEMBER(PF_PointDef, x_dephault, 12, 4, PF_Fixed);
HOST_MEMBER(PF_PointDef, y_dephault, 16, 4, PF_Fixed);

// PF_FloatSliderDef
HOST_RECORD(PF_FloatSliderDef, 88, 8);
// The value and the phase have eight bytes, but the limits and the default below have four. A
// limit such as 0.1 is therefore rounded to single precision and differs slightly from the same
// number held in the value.
HOST_MEMBER(PF_FloatSliderDef, value, 0, 8, PF_FpLong);
HOST_MEMBER(PF_FloatSliderDef, phase, 8, 8, PF_FpLong);
// Only the description text is present; the value_str of the other two sliders is missing, so the
// limits start at 48 instead of 68.
HOST_MEMBER(PF_FloatSliderDef, value_desc, 16, 32, A_char[32]);
HOST_MEMBER(PF_FloatSliderDef, valid_min, 48, 4, PF_FpShort);
HOST_MEMBER(PF_FloatSliderDef, valid_max, 52, 4, PF_FpShort);
HOST_MEMBER(PF_FloatSliderDef, slider_min, 56, 4, PF_FpShort);
HOST_MEMBER(PF_FloatSliderDef, slider_max, 60, 4, PF_FpShort);
HOST_MEMBER(PF_FloatSliderDef, dephault, 64, 4, PF_FpShort);
HOST_MEMBER(PF_FloatSliderDef, precision, 68, 2, PF_Precision);
HOST_MEMBER(PF_FloatSliderDef, display_flags, 70, 2, PF_ValueDisplayFlags);
HOST_MEMBER(PF_FloatSliderDef, fs_flags, 72, 4, PF_FSliderFlags);
HOST_MEMBER(PF_FloatSliderDef, curve_tolerance, 76, 4, PF_FpShort);
// One byte is followed by three bytes of padding, because the exponent needs 4-byte alignment and
// starts at 84.
HOST_MEMBER(PF_FloatSliderDef, useExponent, 80, 1, PF_Boolean);
HOST_MEMBER(PF_FloatSliderDef, exponent, 84, 4, PF_FpShort);

// PF_ArbitraryDef
HOST_RECORD(PF_ArbitraryDef, 32, 8);
// Two 2-byte members end at 4, and four bytes of padding align the first handle at 8.
HOST_MEMBER(PF_ArbitraryDef, id, 0, 2, A_short);
HOST_MEMBER(PF_ArbitraryDef, pad, 2, 2, A_short);
// The default handle comes before the current value, the reverse of the sliders.
HOST_MEMBER(PF_ArbitraryDef, dephault, 8, 8, PF_ArbitraryH);
HOST_MEMBER(PF_ArbitraryDef, value, 16, 8, PF_ArbitraryH);
HOST_MEMBER(PF_ArbitraryDef, refconPV, 24, 8, void*);

// PF_PathDef
HOST_RECORD(PF_PathDef, 12, 4);
// The path is named by an id in four bytes; the record holds no pointer, so it has 4-byte
// alignment and 12 bytes.
HOST_MEMBER(PF_PathDef, path_id, 0, 4, PF_PathID);
HOST_MEMBER(PF_PathDef, reserved0, 4, 4, A_long);
HOST_MEMBER(PF_PathDef, dephault, 8, 4, A_long);

// PF_Point3DDef
HOST_RECORD(PF_Point3DDef, 64, 8);
// The coordinates are 8-byte floats, unlike the PF_Fixed of PF_PointDef: six of them take 48
// bytes, and 16 reserved bytes make 64.
HOST_MEMBER(PF_Point3DDef, x_value, 0, 8, PF_FpLong);
HOST_MEMBER(PF_Point3DDef, y_value, 8, 8, PF_FpLong);
HOST_MEMBER(PF_Point3DDef, z_value, 16, 8, PF_FpLong);
HOST_MEMBER(PF_Point3DDef, x_dephault, 24, 8, PF_FpLong);
HOST_MEMBER(PF_Point3DDef, y_dephault, 32, 8, PF_FpLong);
HOST_MEMBER(PF_Point3DDef, z_dephault, 40, 8, PF_FpLong);
HOST_MEMBER(PF_Point3DDef, reserved, 48, 16, char[16]);

// PF_ButtonDef_u
HOST_RECORD(PF_ButtonDef_u, 8, 8);
// The union consists of one 8-byte pointer. That alignment is what places it at 8 in PF_ButtonDef
// and not directly after the 4-byte value.
HOST_MEMBER(PF_ButtonDef_u, namesptr, 0, 8, const A_char*);

// PF_PopupDef_u
HOST_RECORD(PF_PopupDef_u, 8, 8);
HOST_MEMBER(PF_PopupDef_u, namesptr, 0, 8, const A_char*);

// PF_CheckBoxDef_u
HOST_RECORD(PF_CheckBoxDef_u, 8, 8);
// The member is called nameptr here but namesptr in the button and the popup, so code written for
// one does not compile for the other.
HOST_MEMBER(PF_CheckBoxDef_u, nameptr, 0, 8, const A_char*);

// Scalar and pointer types.
static_assert(sizeof(A_long) == 4, "A_long");
// On 64-bit Linux and macOS a plain long has eight bytes, so these 4-byte types cannot simply be
// long there.
static_assert(sizeof(A_u_long) == 4, "A_u_long");
static_assert(sizeof(A_short) == 2, "A_short");
static_assert(sizeof(A_u_short) == 2, "A_u_short");
static_assert(sizeof(A_char) == 1, "A_char");
static_assert(sizeof(A_u_char) == 1, "A_u_char");
// Booleans are one byte wide here, so in a record they leave padding unless further small members
// follow.
static_assert(sizeof(A_Boolean) == 1, "A_Boolean");
static_assert(sizeof(PF_Boolean) == 1, "PF_Boolean");
static_assert(sizeof(PF_Fixed) == 4, "PF_Fixed");
static_assert(sizeof(PF_Err) == 4, "PF_Err");
static_assert(sizeof(PF_Cmd) == 4, "PF_Cmd");
static_assert(sizeof(PF_ParamType) == 4, "PF_ParamType");
static_assert(sizeof(PF_ParamFlags) == 4, "PF_ParamFlags");
static_assert(sizeof(PF_ParamUIFlags) == 4, "PF_ParamUIFlags");
static_assert(sizeof(PF_PixelFormat) == 4, "PF_PixelFormat");
// This flag type is an exception at two bytes; the parameter, UI and output flags around it have
// four.
static_assert(sizeof(PF_RenderOutputFlags) == 2, "PF_RenderOutputFlags");
static_assert(sizeof(PF_ParamIndex) == 4, "PF_ParamIndex");
static_assert(sizeof(PF_ParamValue) == 4, "PF_ParamValue");
// Handles and references are pointers, so these checks hold only in a 64-bit build.
static_assert(sizeof(PF_Handle) == 8, "PF_Handle");
static_assert(sizeof(PF_ProgPtr) == 8, "PF_ProgPtr");
static_assert(sizeof(A_AppID) == 4, "A_AppID");
static_assert(sizeof(A_FpLong) == 8, "A_FpLong");
static_assert(sizeof(A_HandleSize) == 8, "A_HandleSize");
static_assert(sizeof(A_u_longlong) == 8, "A_u_longlong");
static_assert(sizeof(PF_ArbitraryH) == 8, "PF_ArbitraryH");
// A function pointer has the same eight bytes as a data pointer on these platforms, which is why
// the callback tables contain no gaps.
static_assert(sizeof(PF_CallbackFunc) == 8, "PF_CallbackFunc");
static_assert(sizeof(PF_CallbackID) == 4, "PF_CallbackID");
static_assert(sizeof(PF_ChangeFlags) == 4, "PF_ChangeFlags");
static_assert(sizeof(PF_ChannelMask) == 4, "PF_ChannelMask");
// PF_CustomUIInfo (44 bytes) is reached only through a pointer here and is left undefined.
static_assert(sizeof(PF_EffectWorld) == 120, "PF_EffectWorld");
// PF_FSliderFlags has four bytes, but PF_ValueDisplayFlags, used in the same slider record, has
// two.
static_assert(sizeof(PF_FSliderFlags) == 4, "PF_FSliderFlags");
static_assert(sizeof(PF_Field) == 4, "PF_Field");
static_assert(sizeof(PF_FpLong) == 8, "PF_FpLong");
static_assert(sizeof(PF_FpShort) == 4, "PF_FpShort");
static_assert(sizeof(PF_GPU_Framework) == 4, "PF_GPU_Framework");
static_assert(sizeof(PF_InFlags) == 4, "PF_InFlags");
static_assert(sizeof(PF_IteratePixel16Func) == 8, "PF_IteratePixel16Func");
static_assert(sizeof(PF_IteratePixel8Func) == 8, "PF_IteratePixel8Func");
static_assert(sizeof(PF_IteratePixelFloatFunc) == 8, "PF_IteratePixelFloatFunc");
static_assert(sizeof(PF_KernelFlags) == 4, "PF_KernelFlags");
static_assert(sizeof(PF_KeyIndex) == 4, "PF_KeyIndex");
static_assert(sizeof(PF_LayerAudio) == 8, "PF_LayerAudio");
static_assert(sizeof(PF_ModeFlags) == 4, "PF_ModeFlags");
static_assert(sizeof(PF_NewWorldFlags) == 4, "PF_NewWorldFlags");
static_assert(sizeof(PF_OutFlags) == 4, "PF_OutFlags");
static_assert(sizeof(PF_OutFlags2) == 4, "PF_OutFlags2");
static_assert(sizeof(PF_ParamDefPtr) == 8, "PF_ParamDefPtr");
static_assert(sizeof(PF_PathID) == 4, "PF_PathID");
static_assert(sizeof(PF_Pixel8) == 4, "PF_Pixel8");
static_assert(sizeof(PF_PixelPtr) == 8, "PF_PixelPtr");
static_assert(sizeof(PF_PlatDataID) == 4, "PF_PlatDataID");
// Together with the 2-byte display flags this makes one 4-byte slot in both slider types that use
// it.
static_assert(sizeof(PF_Precision) == 2, "PF_Precision");
static_assert(sizeof(PF_Quality) == 4, "PF_Quality");
static_assert(sizeof(PF_Rect) == 16, "PF_Rect");
static_assert(sizeof(PF_SndSamplePtr) == 8, "PF_SndSamplePtr");
static_assert(sizeof(PF_SoundChannels) == 2, "PF_SoundChannels");
static_assert(sizeof(PF_SoundFormat) == 2, "PF_SoundFormat");
static_assert(sizeof(PF_SoundSampleSize) == 2, "PF_SoundSampleSize");
static_assert(sizeof(PF_TimeDir) == 4, "PF_TimeDir");
static_assert(sizeof(PF_UFixed) == 4, "PF_UFixed");
// The unionable pixel and rectangle have the sizes of PF_Pixel and PF_Rect, so a record keeps its
// layout whichever of the two it uses.
static_assert(sizeof(PF_UnionablePixel) == 4, "PF_UnionablePixel");
static_assert(sizeof(PF_UnionableRect) == 16, "PF_UnionableRect");
static_assert(sizeof(PF_ValueDisplayFlags) == 2, "PF_ValueDisplayFlags");
static_assert(sizeof(PF_WorldFlags) == 4, "PF_WorldFlags");
static_assert(sizeof(PF_XferMode) == 4, "PF_XferMode");
#if defined(__APPLE__) || defined(PELLIWOG_MAC_SPELLINGS)
// The macro selects this branch on other platforms too, so the one-byte form is also compiled
// where __APPLE__ is not defined.
static_assert(sizeof(SPBoolean) == 1, "SPBoolean");
#else
// The difference matters for the return value of IsEqual: reading four bytes where the function
// sets one could pick up leftover bits.
static_assert(sizeof(SPBoolean) == 4, "SPBoolean");
#endif
static_assert(sizeof(SPErr) == 4, "SPErr");

// Constants: commands, error codes, flags, parameter types, pixel formats, suite names and
// versions.
constexpr bool SameText(std::string_view a, std::string_view b) { return a == b; }

// The numbers are fixed because an error code crosses the boundary as a plain integer. They run
// from 0 to 4 and then jump to 13.
static_assert(A_Err_NONE == 0 && A_Err_GENERIC == 1 && A_Err_STRUCT == 2 && A_Err_PARAMETER == 3 &&
              A_Err_ALLOC == 4 && A_Err_MISSING_SUITE == 13);
// PF_Err_OUT_OF_MEMORY has the same value as A_Err_ALLOC, 4, so that code means the same in both
// sets. The codes from 512 to 518 follow each other without a gap, and the cancel code 517 is one
// of them.
static_assert(PF_Err_NONE == 0 && PF_Err_OUT_OF_MEMORY == 4 &&
              PF_Err_INTERNAL_STRUCT_DAMAGED == 512 && PF_Err_INVALID_INDEX == 513 &&
              PF_Err_UNRECOGNIZED_PARAM_TYPE == 514 && PF_Err_INVALID_CALLBACK == 515 &&
              PF_Err_BAD_CALLBACK_PARAM == 516 && PF_Interrupt_CANCEL == 517 &&
              PF_Err_CANNOT_PARSE_KEYFRAME_TEXT == 518);
// The commands run from 0 to 24 without a gap, so an entry inserted in the middle would renumber
// all that follow. The probe's kInstallHandler, 1000, lies well outside this range.
static_assert(PF_Cmd_ABOUT == 0 && PF_Cmd_GLOBAL_SETUP == 1 && PF_Cmd_UNUSED_0 == 2 &&
              PF_Cmd_GLOBAL_SETDOWN == 3 && PF_Cmd_PARAMS_SETUP == 4 &&
              PF_Cmd_SEQUENCE_SETUP == 5 && PF_Cmd_SEQUENCE_RESETUP == 6 &&
              PF_Cmd_SEQUENCE_FLATTEN == 7 && PF_Cmd_SEQUENCE_SETDOWN == 8 &&
              PF_Cmd_DO_DIALOG == 9 && PF_Cmd_FRAME_SETUP == 10 && PF_Cmd_RENDER == 11 &&
              PF_Cmd_FRAME_SETDOWN == 12 && PF_Cmd_USER_CHANGED_PARAM == 13 &&
              PF_Cmd_UPDATE_PARAMS_UI == 14 && PF_Cmd_EVENT == 15 &&
              PF_Cmd_GET_EXTERNAL_DEPENDENCIES == 16 && PF_Cmd_COMPLETELY_GENERAL == 17 &&
              PF_Cmd_QUERY_DYNAMIC_FLAGS == 18 && PF_Cmd_AUDIO_RENDER == 19 &&
              PF_Cmd_AUDIO_SETUP == 20 && PF_Cmd_AUDIO_SETDOWN == 21 &&
              PF_Cmd_ARBITRARY_CALLBACK == 22 && PF_Cmd_SMART_PRE_RENDER == 23 &&
              PF_Cmd_SMART_RENDER == 24);
// Apart from NONE, each value is a single bit, so flags can be combined with OR: 0x4 | 0x400 gives
// 0x404.
static_assert(PF_OutFlag_NONE == 0 && PF_OutFlag_NON_PARAM_VARY == 0x4 &&
              PF_OutFlag_DISPLAY_ERROR_MESSAGE == 0x100 && PF_OutFlag_PIX_INDEPENDENT == 0x400 &&
              PF_OutFlag_FORCE_RERENDER == 0x400000 && PF_OutFlag_DEEP_COLOR_AWARE == 0x2000000 &&
              PF_OutFlag_SEND_UPDATE_PARAMS_UI == 0x4000000);
// The second word reuses bit values: 0x400 means smart rendering here and pixel independence in
// the first word. A flag must therefore go into the member it belongs to, out_flags or out_flags2.
static_assert(PF_OutFlag2_NONE == 0 && PF_OutFlag2_SUPPORTS_SMART_RENDER == 0x400 &&
              PF_OutFlag2_FLOAT_COLOR_AWARE == 0x1000 &&
              PF_OutFlag2_SUPPORTS_THREADED_RENDERING == 0x8000000);
// These values go into param_type and run from 0 to 15. A shifted value would make the host read
// the wrong member of the union.
static_assert(PF_Param_LAYER == 0 && PF_Param_SLIDER == 1 && PF_Param_FIX_SLIDER == 2 &&
              PF_Param_ANGLE == 3 && PF_Param_CHECKBOX == 4 && PF_Param_COLOR == 5 &&
              PF_Param_POINT == 6 && PF_Param_POPUP == 7 && PF_Param_CUSTOM == 8 &&
              PF_Param_NO_DATA == 9 && PF_Param_FLOAT_SLIDER == 10 &&
              PF_Param_ARBITRARY_DATA == 11 && PF_Param_PATH == 12 && PF_Param_GROUP_START == 13 &&
              PF_Param_GROUP_END == 14 && PF_Param_BUTTON == 15);
// The first two flags belong to different members: SUPERVISE to flags, and DISABLED to ui_flags.
static_assert(PF_ParamFlag_SUPERVISE == 0x40 && PF_PUI_DISABLED == 0x20 &&
              PF_LayerDefault_NONE == 0 && PF_LayerDefault_MYSELF == -1);
// The lengths leave out the terminating zero, so each is one less than its array: 31 for 32
// characters and 255 for 256.
static_assert(PF_MAX_EFFECT_NAME_LEN == 31 && PF_MAX_EFFECT_PARAM_NAME_LEN == 31 &&
              PF_MAX_EFFECT_MSG_LEN == 255);
// The values do not grow with the depth: the 32-bit format has the largest number of the three and
// the 128-bit format the smallest. Formats can only be compared for equality.
static_assert(PF_PixelFormat_ARGB32 == 0x62677261 && PF_PixelFormat_ARGB64 == 0x36316561 &&
              PF_PixelFormat_ARGB128 == 0x32336561 && PF_PixelFormat_INVALID == 0x66646162);
// Comparing the literals with == would compare addresses, so SameText compares characters at
// compile time. Spelling counts exactly: the names for 16-bit and float have a small i in iterate,
// the 8-bit one a capital.
static_assert(SameText(kPFHandleSuite, "PF Handle Suite") &&
              SameText(kPFWorldSuite, "PF World Suite") && kPFWorldSuiteVersion2 == 2 &&
              SameText(kPFIterateFloatSuite, "PF iterateFloat Suite") &&
              kPFIterateFloatSuiteVersion2 == 2 &&
              SameText(kPFIterate16Suite, "PF iterate16 Suite") && kPFIterate16SuiteVersion2 == 2 &&
              SameText(kPFIterate8Suite, "PF Iterate8 Suite") && kPFIterate8SuiteVersion2 == 2 &&
              SameText(kPFParamUtilsSuite, "PF Param Utils Suite") &&
              kPFParamUtilsSuiteVersion3 == 3 &&
              SameText(kPFWorldTransformSuite, "PF World Transform Suite") &&
              kPFWorldTransformSuiteVersion1 == 1);
