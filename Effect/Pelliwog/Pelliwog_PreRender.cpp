// The first smart-render pass: snapshots the parameters into a host handle, requests the layers
// the render pass will check out, and takes the output's extent from the map layer.
#include <cstring>

#include "AEFX_SuiteScoper.h"
#include "Pelliwog.h"
#include "Pelliwog_Parameters.h"
#include "Pelliwog_PreRenderData.h"
#include "Smart_Utils.h"

namespace {

// Records are zero-filled before the host sees them, so a field it leaves alone reads as 0.
template <class Record>
Record Zeroed() {
  Record record;
  std::memset(&record, 0, sizeof record);
  return record;
}

PF_Err CheckoutParam(const PF_InData* in_data, PF_ParamIndex index, PF_ParamDef* def) {
  return in_data->inter.checkout_param(in_data->effect_ref, index, in_data->current_time,
                                       in_data->time_step, in_data->time_scale, def);
}

// Layers are checked out under their parameter index, the id the render pass fetches them by.
PF_Err CheckoutLayer(const PF_InData* in_data, const PF_PreRenderExtra* extra, PF_ParamIndex index,
                     const PF_RenderRequest* request, PF_CheckoutResult* result) {
  return extra->cb->checkout_layer(in_data->effect_ref, index, index, request,
                                   in_data->current_time, in_data->time_step, in_data->time_scale,
                                   result);
}

// Distort needs the whole input layer whatever part of the output is asked for, since the map
// may point anywhere in it; with no layer chosen, the host's own rectangle is kept.
PF_RenderRequest InputRequest(const PF_RenderRequest& map_request, const PF_ParamDef& input_def) {
  PF_RenderRequest request = map_request;
  if (input_def.u.ld.data) {
    request.rect = PF_LRect{0, 0, input_def.u.ld.width, input_def.u.ld.height};
  }
  return request;
}

// Reads the distortion parameters, writes the snapshot only when every one of them was read, and
// requests the map, then the input layer. `err` is the Mode checkout's result.
PF_Err RequestDistortLayers(const PF_InData* in_data, const PF_PreRenderExtra* extra,
                            const PF_ParamDef& mode_def, const PF_RenderRequest& map_request,
                            PF_CheckoutResult* map_result, RenderInfo* info, PF_Err err) {
  PF_ParamDef filter_def = Zeroed<PF_ParamDef>();
  PF_ParamDef offset_def = Zeroed<PF_ParamDef>();
  PF_ParamDef premultiply_def = Zeroed<PF_ParamDef>();
  if (!err) {
    err = CheckoutParam(in_data, PARAM_FILTER, &filter_def);
  }
  if (!err) {
    err = CheckoutParam(in_data, PARAM_OFFSET, &offset_def);
  }
  if (!err) {
    err = CheckoutParam(in_data, PARAM_PREMULTIPLY, &premultiply_def);
  }
  if (!err) {
    info->mode = mode_def.u.pd.value;
    info->filter = filter_def.u.pd.value;
    info->offset = offset_def.u.pd.value;
    info->premultiply = static_cast<A_u_char>(premultiply_def.u.bd.value & 0xFF);
    err = CheckoutLayer(in_data, extra, PARAM_MAP, &map_request, map_result);
  }

  PF_ParamDef input_def = Zeroed<PF_ParamDef>();
  if (!err) {
    err = CheckoutParam(in_data, PARAM_INPUT_LAYER, &input_def);
  }
  // Built even when the checkout was skipped: an unfilled definition has no pixels.
  const PF_RenderRequest input_request = InputRequest(map_request, input_def);
  if (!err) {
    err = in_data->inter.checkin_param(in_data->effect_ref, &input_def);
  }
  if (!err) {
    PF_CheckoutResult input_result = Zeroed<PF_CheckoutResult>();
    err = CheckoutLayer(in_data, extra, PARAM_INPUT_LAYER, &input_request, &input_result);
  }
  return err;
}

// Only the map's extent sets the output's: the input layer's never does.
void MergeMapExtent(const PF_CheckoutResult& map_result, PF_PreRenderOutput* output) {
  UnionLRect(&map_result.result_rect, &output->result_rect);
  UnionLRect(&map_result.max_result_rect, &output->max_result_rect);
}

}  // namespace

PF_Err OnSmartPreRender(PF_InData* in_data, PF_OutData* out_data, PF_PreRenderExtra* extra) {
  const PF_RenderRequest map_request = extra->input->output_request;
  PF_CheckoutResult map_result = Zeroed<PF_CheckoutResult>();

  AEFX_SuiteScoper<PF_HandleSuite1> handle_suite(in_data, kPFHandleSuite, kHandleSuiteVersion,
                                                 out_data);
  PF_Handle handle = handle_suite->host_new_handle(sizeof(PreRenderData));
  if (!handle) {
    return PF_Err_OUT_OF_MEMORY;
  }
  auto* data = static_cast<PreRenderData*>(handle_suite->host_lock_handle(handle));
  if (!data) {
    // Not handed to the host, so nobody else would ever dispose of it.
    handle_suite->host_dispose_handle(handle);
    return PF_Err_NONE;
  }
  // Handed over before any parameter is read, so the host disposes of it whatever the outcome.
  data->basic = in_data->pica_basicP;
  extra->output->pre_render_data = handle;
  extra->output->delete_pre_render_data_func = DeletePreRenderData;

  PF_ParamDef mode_def = Zeroed<PF_ParamDef>();
  PF_Err err = CheckoutParam(in_data, PARAM_MODE, &mode_def);
  // The branch follows whatever value the definition holds, even after a failed checkout.
  switch (mode_def.u.pd.value) {
    case MODE_DISTORT:
      err = RequestDistortLayers(in_data, extra, mode_def, map_request, &map_result, &data->info,
                                 err);
      break;
    case MODE_CREATE_BLANK:
      if (!err) {
        data->info.mode = MODE_CREATE_BLANK;
        err = CheckoutLayer(in_data, extra, PARAM_MAP, &map_request, &map_result);
      }
      break;
    default:
      // Neither mode: nothing is requested and the handle stays locked.
      return err;
  }
  MergeMapExtent(map_result, extra->output);
  handle_suite->host_unlock_handle(handle);
  return err;
}
