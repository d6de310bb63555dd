// The smart-render callbacks: layer requests in the pre-render pass, pixels in the render pass.
#include "CommandContext.h"
#include "ServiceTables.h"
#include "headless/Services.h"

namespace headless {
namespace {

// The frame of the calling command when it is in `pass`; null otherwise.
FrameState* FrameIn(const ServiceCall& call, FramePass pass) {
  // Null when the command runs outside a frame. Callers answer PF_Err_INVALID_CALLBACK for that
  // and for the wrong pass alike.
  FrameState* frame = call.command().frame;
  return frame && frame->pass == pass ? frame : nullptr;
}

// What checkout_layer reports of a layer: the map's bounds (or the setup's override), the input's
// bounds, nothing when no input layer is chosen.
void DescribeLayer(const FrameState& frame, PF_ParamIndex index, PF_CheckoutResult* result) {
  *result = PF_CheckoutResult{};
  // Set before the early return, so a missing layer still reports a 1/1 ratio along with empty
  // rectangles and zero sizes.
  result->par = PF_RationalScale{1, 1};
  // Index 0 stands for the map; any other index is described by the one input layer.
  const World* layer = index == 0 ? frame.setup.map : frame.setup.input;
  if (!layer) {
    return;
  }
  const PF_LRect bounds{0, 0, layer->width(), layer->height()};
  result->result_rect = bounds;
  result->max_result_rect = bounds;
  result->ref_width = layer->width();
  result->ref_height = layer->height();
  // The override replaces the rectangles only. A 100 by 50 map overridden with {0, 0, 10, 10}
  // reports that rectangle but still a reference size of 100 by 50.
  if (index == 0 && frame.setup.override_map_result) {
    result->result_rect = frame.setup.map_result_rect;
    result->max_result_rect = frame.setup.map_max_result_rect;
  }
}

// Records which parameter the module wants under `checkout_id` and reports its bounds; no pixels
// change hands until CheckoutLayerPixels in the render pass.
PF_Err CheckoutLayer(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_id,
                     const PF_RenderRequest* req, A_long what_time, A_long time_step,
                     A_u_long time_scale, PF_CheckoutResult* checkout_result) {
  const ServiceCall call(service::kCheckoutLayer);
  if (const auto stop = call.Stop(effect_ref)) {
    return *stop;
  }
  FrameState* frame = FrameIn(call, FramePass::kPreRender);
  if (!frame) {
    return PF_Err_INVALID_CALLBACK;
  }
  // The command's own parameter list sets the valid range: with three entries, 0 to 2.
  const std::vector<PF_ParamDef>& params = call.command().params;
  if (index < 0 || index >= static_cast<PF_ParamIndex>(params.size())) {
    return PF_Err_INVALID_INDEX;
  }
  if (!req || !checkout_result ||
      params[static_cast<std::size_t>(index)].param_type != PF_Param_LAYER) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  // Reusing an id replaces the earlier request, so the render pass resolves it to the latest
  // index, while the trace keeps both requests.
  frame->layer_checkouts[checkout_id] = index;
  frame->trace.layer_checkouts.push_back(
      {index, checkout_id, *req, what_time, time_step, time_scale});
  DescribeLayer(*frame, index, checkout_result);
  return PF_Err_NONE;
}

// The data to mix in is ignored; the call only checks that it comes in the pre-render pass.
PF_Err GuidMixIn(PF_ProgPtr effect_ref, A_u_long, const void*) {
  const ServiceCall call(service::kGuidMixIn);
  if (const auto stop = call.Stop(effect_ref)) {
    return *stop;
  }
  return FrameIn(call, FramePass::kPreRender) ? PF_Err_NONE : PF_Err_INVALID_CALLBACK;
}

// Turns an id from the pre-render pass into a pointer to a world held by the frame. The pixels are
// not copied.
PF_Err CheckoutLayerPixels(PF_ProgPtr effect_ref, A_long checkout_id, PF_EffectWorld** pixels) {
  const ServiceCall call(service::kCheckoutLayerPixels);
  if (const auto stop = NullOnFault(call.Stop(effect_ref), pixels)) {
    return *stop;
  }
  FrameState* frame = FrameIn(call, FramePass::kRender);
  if (!frame) {
    return PF_Err_INVALID_CALLBACK;
  }
  const auto checkout = frame->layer_checkouts.find(checkout_id);
  if (!pixels || checkout == frame->layer_checkouts.end()) {
    return PF_Err_BAD_CALLBACK_PARAM;  // the pre-render pass never asked for this layer
  }
  // `second` is the parameter index stored by CheckoutLayer. With no input layer chosen, the
  // module gets a null world and still PF_Err_NONE.
  if (checkout->second == 0) {
    *pixels = &frame->map_world;
  } else {
    *pixels = frame->setup.input ? &frame->input_world : nullptr;
  }
  // A null world counts as checked out too, so CheckinLayerPixels accepts its id.
  frame->pixels_out.insert(checkout_id);
  frame->trace.pixels_checked_out.push_back(checkout_id);
  return PF_Err_NONE;
}

PF_Err CheckinLayerPixels(PF_ProgPtr effect_ref, A_long checkout_id) {
  const ServiceCall call(service::kCheckinLayerPixels);
  if (const auto stop = call.Stop(effect_ref)) {
    return *stop;
  }
  FrameState* frame = FrameIn(call, FramePass::kRender);
  if (!frame) {
    return PF_Err_INVALID_CALLBACK;
  }
  // erase() doubles as the test: it returns 0 when the id is not out, and then nothing is traced.
  if (frame->pixels_out.erase(checkout_id) == 0) {
    return PF_Err_BAD_CALLBACK_PARAM;  // not checked out, or checked in already
  }
  frame->trace.pixels_checked_in.push_back(checkout_id);
  return PF_Err_NONE;
}

// Needs no earlier request, unlike the layer pixels: the render pass alone is enough.
PF_Err CheckoutOutput(PF_ProgPtr effect_ref, PF_EffectWorld** output) {
  const ServiceCall call(service::kCheckoutOutput);
  if (const auto stop = NullOnFault(call.Stop(effect_ref), output)) {
    return *stop;
  }
  FrameState* frame = FrameIn(call, FramePass::kRender);
  if (!frame) {
    return PF_Err_INVALID_CALLBACK;
  }
  if (!output) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  *output = &frame->output_world;
  // Checkouts of the output are only counted, and the same world is handed out each time.
  ++frame->trace.output_checkouts;
  return PF_Err_NONE;
}

}  // namespace

PF_PreRenderCallbacks PreRenderCallbacks() {
  // Filled by position, so the order must match the members of the struct; the same holds for the
  // render table below.
  return PF_PreRenderCallbacks{CheckoutLayer, GuidMixIn};
}

PF_SmartRenderCallbacks SmartRenderCallbacks() {
  return PF_SmartRenderCallbacks{CheckoutLayerPixels, CheckinLayerPixels, CheckoutOutput};
}

}  // namespace headless
