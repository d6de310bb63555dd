/*
 * Fills the table members the host does not implement with functions that refuse the call and
 * leave a trace of it. HEADLESS_FORBID builds a name such as "utils.blend" and instantiates
 * Forbidden with that name and the member's own pointer type. The resulting Call has the exact
 * signature, ignores its arguments and hands over to Refuse, which writes the name to the current
 * command's ledger and returns a neutral or error result. A module that strays outside the served
 * set therefore gets an answer instead of jumping through a null pointer.
 */
#include "ForbiddenServices.h"

#include <type_traits>

#include "CommandContext.h"

namespace headless {
namespace {

// The return type decides the answer: PF_Err gives an error code, void gives nothing, and any
// other type gives its zero value, such as 0.0 or a null pointer. The comparison is on the type
// itself, so a member declared with another alias of the same integer type also returns the error
// code.
template <class Result>
Result Refuse(const char* member) {
  // The ledger is reached through the calling thread's command, so a call made outside one is
  // refused without being recorded.
  if (CommandContext* command = CurrentCommand()) {
    command->host.ledger.RecordForbidden(member);
  }
  if constexpr (std::is_same_v<Result, PF_Err>) {
    return PF_Err_INVALID_CALLBACK;
  } else if constexpr (!std::is_void_v<Result>) {
    return Result{};
  }
}

// One function per member, named by `Member`, with exactly the member's signature.
template <const char* Member, class Function>
struct Forbidden;

// A plain function pointer carries no data, so the name has to be part of the type: each Member
// gives a separate instantiation, and two members with the same signature still report different
// names.
template <const char* Member, class Result, class... Args>
struct Forbidden<Member, Result (*)(Args...)> {
  static Result Call(Args...) { return Refuse<Result>(Member); }
};

// The trailing ellipsis is part of a C variadic function's type, so such members do not match the
// specialization above. The extra arguments are never read.
template <const char* Member, class Result, class... Args>
struct Forbidden<Member, Result (*)(Args..., ...)> {
  static Result Call(Args..., ...) { return Refuse<Result>(Member); }
};

}  // namespace

// `table.member` answered by a function that records it under "<label>.<member>".
#define HEADLESS_FORBID(table, label, member)                            \
  do {                                                                   \
    static constexpr char kMember[] = label "." #member;                 \
    (table).member = Forbidden<kMember, decltype((table).member)>::Call; \
  } while (false)

// Each line overwrites whatever the member held, so a member that the host serves must stay off
// these lists or be assigned afterwards. Taking the type from the member itself means a signature
// change in the SDK headers needs no edit here.
void ForbidUnservedMembers(ServiceTables& tables) {
  SPBasicSuite& basic = tables.basic;
  // Here kMember becomes "SPBasicSuite.IsEqual". It is static because a template argument needs an
  // address with static storage, and the macro's do block gives each use its own scope, so the
  // same identifier can recur on the next line.
  HEADLESS_FORBID(basic, "SPBasicSuite", IsEqual);
  HEADLESS_FORBID(basic, "SPBasicSuite", AllocateBlock);
  HEADLESS_FORBID(basic, "SPBasicSuite", FreeBlock);
  HEADLESS_FORBID(basic, "SPBasicSuite", ReallocateBlock);
  HEADLESS_FORBID(basic, "SPBasicSuite", Undefined);

  PF_InteractCallbacks& inter = tables.inter;
  HEADLESS_FORBID(inter, "inter", register_ui);
  HEADLESS_FORBID(inter, "inter", checkout_layer_audio);
  HEADLESS_FORBID(inter, "inter", checkin_layer_audio);
  HEADLESS_FORBID(inter, "inter", get_audio_data);

  // Some operations refused here have a served counterpart in a suite: iterate and iterate16 in
  // the iterate suites, new_world and dispose_world in the world suite. The handle calls and copy
  // are served through this table and so are not listed.
  PF_UtilCallbacks& utils = tables.utils;
  HEADLESS_FORBID(utils, "utils", begin_sampling);
  HEADLESS_FORBID(utils, "utils", subpixel_sample);
  HEADLESS_FORBID(utils, "utils", area_sample);
  HEADLESS_FORBID(utils, "utils", end_sampling);
  HEADLESS_FORBID(utils, "utils", composite_rect);
  HEADLESS_FORBID(utils, "utils", blend);
  HEADLESS_FORBID(utils, "utils", convolve);
  HEADLESS_FORBID(utils, "utils", fill);
  HEADLESS_FORBID(utils, "utils", gaussian_kernel);
  HEADLESS_FORBID(utils, "utils", iterate);
  HEADLESS_FORBID(utils, "utils", premultiply);
  HEADLESS_FORBID(utils, "utils", premultiply_color);
  HEADLESS_FORBID(utils, "utils", new_world);
  HEADLESS_FORBID(utils, "utils", dispose_world);
  HEADLESS_FORBID(utils, "utils", iterate_origin);
  HEADLESS_FORBID(utils, "utils", iterate_lut);
  HEADLESS_FORBID(utils, "utils", transfer_rect);
  HEADLESS_FORBID(utils, "utils", transform_world);
  HEADLESS_FORBID(utils, "utils", get_callback_addr);
  HEADLESS_FORBID(utils, "utils", app);
  HEADLESS_FORBID(utils, "utils", get_platform_data);
  HEADLESS_FORBID(utils, "utils", iterate_origin_non_clip_src);
  HEADLESS_FORBID(utils, "utils", iterate_generic);
  HEADLESS_FORBID(utils, "utils", subpixel_sample16);
  HEADLESS_FORBID(utils, "utils", area_sample16);
  HEADLESS_FORBID(utils, "utils", fill16);
  HEADLESS_FORBID(utils, "utils", premultiply_color16);
  HEADLESS_FORBID(utils, "utils", iterate16);
  HEADLESS_FORBID(utils, "utils", iterate_origin16);
  HEADLESS_FORBID(utils, "utils", iterate_origin_non_clip_src16);
  HEADLESS_FORBID(utils, "utils", get_pixel_data8);
  HEADLESS_FORBID(utils, "utils", get_pixel_data16);

  // A reference, not a copy: the block is embedded in utils, so these assignments land in the
  // host's table. sprintf and strcpy are left out because AnsiServices.cpp implements them. The
  // math members have no error channel, so a refused sqrt simply yields zero and the ledger entry
  // is the sign that it was called.
  PF_ANSICallbacksBlock& ansi = utils.ansi;
  HEADLESS_FORBID(ansi, "utils.ansi", atan);
  HEADLESS_FORBID(ansi, "utils.ansi", atan2);
  HEADLESS_FORBID(ansi, "utils.ansi", ceil);
  HEADLESS_FORBID(ansi, "utils.ansi", cos);
  HEADLESS_FORBID(ansi, "utils.ansi", exp);
  HEADLESS_FORBID(ansi, "utils.ansi", fabs);
  HEADLESS_FORBID(ansi, "utils.ansi", floor);
  HEADLESS_FORBID(ansi, "utils.ansi", fmod);
  HEADLESS_FORBID(ansi, "utils.ansi", hypot);
  HEADLESS_FORBID(ansi, "utils.ansi", log);
  HEADLESS_FORBID(ansi, "utils.ansi", log10);
  HEADLESS_FORBID(ansi, "utils.ansi", pow);
  HEADLESS_FORBID(ansi, "utils.ansi", sin);
  HEADLESS_FORBID(ansi, "utils.ansi", sqrt);
  HEADLESS_FORBID(ansi, "utils.ansi", tan);
  HEADLESS_FORBID(ansi, "utils.ansi", asin);
  HEADLESS_FORBID(ansi, "utils.ansi", acos);

  PF_ColorCallbacks& color = utils.colorCB;
  HEADLESS_FORBID(color, "utils.colorCB", RGBtoHLS);
  HEADLESS_FORBID(color, "utils.colorCB", HLStoRGB);
  HEADLESS_FORBID(color, "utils.colorCB", RGBtoYIQ);
  HEADLESS_FORBID(color, "utils.colorCB", YIQtoRGB);
  HEADLESS_FORBID(color, "utils.colorCB", Luminance);
  HEADLESS_FORBID(color, "utils.colorCB", Hue);
  HEADLESS_FORBID(color, "utils.colorCB", Lightness);
  HEADLESS_FORBID(color, "utils.colorCB", Saturation);

  // The label is the C type of the suite, not the name by which a module acquires it.
  // PF_UpdateParamUI is a served member and is not listed.
  PF_ParamUtilsSuite3& param_utils = tables.param_utils_suite;
  HEADLESS_FORBID(param_utils, "PF_ParamUtilsSuite3", PF_GetCurrentState);
  HEADLESS_FORBID(param_utils, "PF_ParamUtilsSuite3", PF_AreStatesIdentical);
  HEADLESS_FORBID(param_utils, "PF_ParamUtilsSuite3", PF_IsIdenticalCheckout);
  HEADLESS_FORBID(param_utils, "PF_ParamUtilsSuite3", PF_FindKeyframeTime);
  HEADLESS_FORBID(param_utils, "PF_ParamUtilsSuite3", PF_GetKeyframeCount);
  HEADLESS_FORBID(param_utils, "PF_ParamUtilsSuite3", PF_CheckoutKeyframe);
  HEADLESS_FORBID(param_utils, "PF_ParamUtilsSuite3", PF_CheckinKeyframe);
  HEADLESS_FORBID(param_utils, "PF_ParamUtilsSuite3", PF_KeyIndexToTime);

  // copy is absent because the host serves it, while copy_hq is refused.
  PF_WorldTransformSuite1& transform = tables.world_transform_suite;
  HEADLESS_FORBID(transform, "PF_WorldTransformSuite1", composite_rect);
  HEADLESS_FORBID(transform, "PF_WorldTransformSuite1", blend);
  HEADLESS_FORBID(transform, "PF_WorldTransformSuite1", convolve);
  HEADLESS_FORBID(transform, "PF_WorldTransformSuite1", copy_hq);
  HEADLESS_FORBID(transform, "PF_WorldTransformSuite1", transfer_rect);
  HEADLESS_FORBID(transform, "PF_WorldTransformSuite1", transform_world);

  // In this suite and the two below, the plain iterate member is left off: it is the service
  // counted as iterate8, iterate16 or iterateFloat.
  PF_Iterate8Suite2& iterate8 = tables.iterate8_suite;
  HEADLESS_FORBID(iterate8, "PF_Iterate8Suite2", iterate_origin);
  HEADLESS_FORBID(iterate8, "PF_Iterate8Suite2", iterate_lut);
  HEADLESS_FORBID(iterate8, "PF_Iterate8Suite2", iterate_origin_non_clip_src);
  HEADLESS_FORBID(iterate8, "PF_Iterate8Suite2", iterate_generic);

  PF_iterate16Suite2& iterate16 = tables.iterate16_suite;
  HEADLESS_FORBID(iterate16, "PF_iterate16Suite2", iterate_origin);
  HEADLESS_FORBID(iterate16, "PF_iterate16Suite2", iterate_origin_non_clip_src);

  PF_iterateFloatSuite2& iterate_float = tables.iterate_float_suite;
  HEADLESS_FORBID(iterate_float, "PF_iterateFloatSuite2", iterate_origin);
  HEADLESS_FORBID(iterate_float, "PF_iterateFloatSuite2", iterate_origin_non_clip_src);
}

}  // namespace headless
