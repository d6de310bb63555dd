// The second smart-render pass: checks out the worlds, asks for their pixel format and hands the
// matching pixel function to the host's iterate service of that depth.
#include "AEFX_SuiteScoper.h"
#include "AE_EffectCBSuites.h"
#include "AE_EffectPixelFormat.h"
#include "AE_EffectSuites.h"
#include "Pelliwog.h"
#include "Pelliwog_Parameters.h"
#include "Pelliwog_PreRenderData.h"
#include "PixelFunctions.h"
#include "PreparedDistortion.h"
#include "RenderInfo.h"

namespace {

namespace kernels = pelliwog::kernels;

// The pixel function of each depth and the refcon to call it with, for one render.
struct PixelCalls {
  kernels::PixelCall<PF_PixelFloat> float_call;
  kernels::PixelCall<PF_Pixel16> deep_call;
  kernels::PixelCall<PF_Pixel> eight_call;
};

PixelCalls BlankCalls(RenderInfo* info) {
  return {{FilterImage32_blank, info}, {FilterImage16_blank, info}, {FilterImage8_blank, info}};
}

// The distortion function of the format's depth, prepared for this render into `prepared`: the
// record's worlds and settings are checked and worked out once here rather than at every pixel.
// The other depths keep the plain functions, which are never called.
PixelCalls DistortCalls(PF_PixelFormat format, RenderInfo* info,
                        kernels::PreparedDistortion* prepared) {
  PixelCalls calls{{FilterImage32, info}, {FilterImage16, info}, {FilterImage8, info}};
  switch (format) {
    case PF_PixelFormat_ARGB128:
      calls.float_call = kernels::PrepareFilterImage32(info, prepared);
      break;
    case PF_PixelFormat_ARGB64:
      calls.deep_call = kernels::PrepareFilterImage16(info, prepared);
      break;
    case PF_PixelFormat_ARGB32:
      calls.eight_call = kernels::PrepareFilterImage8(info, prepared);
      break;
    default:
      break;
  }
  return calls;
}

bool HasPixels(const PF_EffectWorld* world) { return world && world->data; }

// A host that reports success without handing out a world cannot be rendered into.
PF_Err CheckoutOutput(const PF_InData* in_data, const PF_SmartRenderExtra* extra,
                      PF_EffectWorld** output) {
  const PF_Err err = extra->cb->checkout_output(in_data->effect_ref, output);
  return err || *output ? err : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err CheckoutPixels(const PF_InData* in_data, const PF_SmartRenderExtra* extra,
                      A_long checkout_id, PF_EffectWorld** world) {
  return extra->cb->checkout_layer_pixels(in_data->effect_ref, checkout_id, world);
}

PF_Err CheckinPixels(const PF_InData* in_data, const PF_SmartRenderExtra* extra,
                     A_long checkout_id) {
  return extra->cb->checkin_layer_pixels(in_data->effect_ref, checkout_id);
}

// Runs the call of the given depth over the output, with the map as the iterate's source. All
// three iterate suites are held for the call, whatever the format.
PF_Err IterateAtDepth(PF_InData* in_data, PF_OutData* out_data, PF_PixelFormat format,
                      const PixelCalls& calls, PF_EffectWorld* map, PF_EffectWorld* output) {
  // Declared float, 16, 8: released in the reverse order when the scope ends.
  AEFX_SuiteScoper<PF_iterateFloatSuite2> float_suite(in_data, kPFIterateFloatSuite,
                                                      kPFIterateFloatSuiteVersion2, out_data);
  AEFX_SuiteScoper<PF_iterate16Suite2> deep_suite(in_data, kPFIterate16Suite,
                                                  kPFIterate16SuiteVersion2, out_data);
  AEFX_SuiteScoper<PF_Iterate8Suite2> eight_suite(in_data, kPFIterate8Suite,
                                                  kPFIterate8SuiteVersion2, out_data);
  switch (format) {
    case PF_PixelFormat_ARGB128:
      return float_suite->iterate(in_data, 0, output->height, map, nullptr, calls.float_call.refcon,
                                  calls.float_call.function, output);
    case PF_PixelFormat_ARGB64:
      return deep_suite->iterate(in_data, 0, output->height, map, nullptr, calls.deep_call.refcon,
                                 calls.deep_call.function, output);
    case PF_PixelFormat_ARGB32:
      return eight_suite->iterate(in_data, 0, output->height, map, nullptr, calls.eight_call.refcon,
                                  calls.eight_call.function, output);
    default:
      return PF_Err_BAD_CALLBACK_PARAM;
  }
}

// Without input pixels the map goes to the output unchanged, when there is an output to copy to.
PF_Err PassThrough(PF_InData* in_data, const PF_SmartRenderExtra* extra, PF_Err checkout_err,
                   PF_EffectWorld* map, PF_EffectWorld* output) {
  PF_Err err = checkout_err;
  if (!err) {
    err = in_data->utils->copy(in_data->effect_ref, map, output, nullptr, nullptr);
  }
  const PF_Err checkin_err = CheckinPixels(in_data, extra, PARAM_MAP);
  return err ? err : checkin_err;
}

PF_Err RenderDistort(PF_InData* in_data, PF_OutData* out_data, const PF_SmartRenderExtra* extra,
                     const RenderInfo& snapshot) {
  PF_EffectWorld* map = nullptr;
  PF_EffectWorld* input = nullptr;
  PF_EffectWorld* output = nullptr;
  PF_Err err = CheckoutPixels(in_data, extra, PARAM_MAP, &map);
  if (!err) {
    err = CheckoutPixels(in_data, extra, PARAM_INPUT_LAYER, &input);
  }
  if (!err) {
    err = CheckoutOutput(in_data, extra, &output);
  }
  // Nothing to sample: this outranks any checkout error, and nothing is checked in.
  if (!HasPixels(map)) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  if (!HasPixels(input)) {
    return PassThrough(in_data, extra, err, map, output);
  }

  AEFX_SuiteScoper<PF_WorldSuite2> world_suite(in_data, kPFWorldSuite, kPFWorldSuiteVersion2,
                                               out_data);
  PF_PixelFormat format = PF_PixelFormat_INVALID;
  if (!err) {
    err = world_suite->PF_GetPixelFormat(map, &format);
  }
  if (!err) {
    RenderInfo info = snapshot;
    info.map_world = map;
    info.input_world = input;
    kernels::PreparedDistortion prepared;
    err = IterateAtDepth(in_data, out_data, format, DistortCalls(format, &info, &prepared), map,
                         output);
  }
  const PF_Err map_checkin_err = CheckinPixels(in_data, extra, PARAM_MAP);
  const PF_Err input_checkin_err = CheckinPixels(in_data, extra, PARAM_INPUT_LAYER);
  return err ? err : map_checkin_err ? map_checkin_err : input_checkin_err;
}

PF_Err RenderBlank(PF_InData* in_data, PF_OutData* out_data, const PF_SmartRenderExtra* extra) {
  PF_EffectWorld* map = nullptr;
  PF_EffectWorld* output = nullptr;
  PF_Err err = CheckoutPixels(in_data, extra, PARAM_MAP, &map);
  if (!err) {
    err = CheckoutOutput(in_data, extra, &output);
  }
  if (!HasPixels(map)) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }

  AEFX_SuiteScoper<PF_WorldSuite2> world_suite(in_data, kPFWorldSuite, kPFWorldSuiteVersion2,
                                               out_data);
  PF_PixelFormat format = PF_PixelFormat_INVALID;
  if (!err) {
    err = world_suite->PF_GetPixelFormat(map, &format);
  }
  if (!err) {
    // The blank generators read the map's size and nothing else.
    RenderInfo info = {};
    info.map_world = map;
    err = IterateAtDepth(in_data, out_data, format, BlankCalls(&info), map, output);
  }
  const PF_Err checkin_err = CheckinPixels(in_data, extra, PARAM_MAP);
  return err ? err : checkin_err;
}

}  // namespace

PF_Err OnSmartRender(PF_InData* in_data, PF_OutData* out_data, PF_SmartRenderExtra* extra) {
  AEFX_SuiteScoper<PF_HandleSuite1> handle_suite(in_data, kPFHandleSuite, kHandleSuiteVersion,
                                                 out_data);
  PF_Handle handle = static_cast<PF_Handle>(extra->input->pre_render_data);
  // The handle stays locked: the host disposes of it through the pre-render delete function.
  const auto* data =
      handle ? static_cast<const PreRenderData*>(handle_suite->host_lock_handle(handle)) : nullptr;
  if (!data) {
    return PF_Err_NONE;
  }
  switch (data->info.mode) {
    case MODE_DISTORT:
      return RenderDistort(in_data, out_data, extra, data->info);
    case MODE_CREATE_BLANK:
      return RenderBlank(in_data, out_data, extra);
    default:
      return PF_Err_NONE;
  }
}
