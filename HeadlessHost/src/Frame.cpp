// One smart-render frame as the host runs it: pre-render, render, then the pre-render data's
// disposal, all within one context that the frame's callbacks find.
#include <new>
#include <stdexcept>

#include "HostImpl.h"
#include "ParamStore.h"
#include "Rects.h"

namespace headless {
namespace {

// The largest output the host allocates; a module asking for more gets PF_Err_OUT_OF_MEMORY.
constexpr std::size_t kMaxOutputBytes = std::size_t{1} << 31;

// A layer's description as the host hands it out, with null data when it has no pixels.
PF_EffectWorld Described(const World& layer, bool has_pixels) {
  PF_EffectWorld world = *layer.get();
  if (!has_pixels) {
    world.data = nullptr;
  }
  return world;
}

// Parameter 0 is the map; every other layer parameter is the input, or none.
void ShowLayers(const FrameState& frame, std::vector<PF_ParamDef>& params) {
  params[0].u.ld = frame.map_world;
  for (std::size_t index = 1; index < params.size(); ++index) {
    if (params[index].param_type == PF_Param_LAYER) {
      params[index].u.ld = frame.setup.input ? frame.input_world : PF_LayerDef{};
    }
  }
}

// The output world over `rect` at `depth`, in memory from `recycler` where it has a block of the
// size; null when it is too large to allocate.
std::unique_ptr<World> AllocateOutput(const PF_LRect& rect, Depth depth,
                                      const std::shared_ptr<PixelRecycler>& recycler) {
  const long long width = IsEmpty(rect) ? 0 : static_cast<long long>(rect.right) - rect.left;
  const long long height = IsEmpty(rect) ? 0 : static_cast<long long>(rect.bottom) - rect.top;
  // Divided rather than multiplied, so that no product of two 32-bit spans can overflow.
  const long long max_pixels = static_cast<long long>(kMaxOutputBytes / PixelSize(depth));
  if (width > 0 && height > max_pixels / width) {
    return nullptr;
  }
  try {
    auto output = std::make_unique<World>(static_cast<A_long>(width), static_cast<A_long>(height),
                                          depth, recycler);
    output->get()->origin_x = rect.left;
    output->get()->origin_y = rect.top;
    return output;
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::invalid_argument&) {
    return nullptr;
  }
}

}  // namespace

FrameTrace Host::Impl::RunFrame(const FrameSetup& setup) {
  if (!setup.map) {
    throw std::invalid_argument("a frame needs a map world: FrameSetup::map is null");
  }
  FrameTrace trace;
  FrameState frame(setup, trace);
  frame.map_world = Described(*setup.map, setup.map_has_pixels);
  if (setup.input) {
    frame.input_world = Described(*setup.input, setup.input_has_pixels);
  }
  CommandContext command(state, state.params.FrameDefs(setup.params));
  command.frame = &frame;
  ShowLayers(frame, command.params);
  command.AddWorld(*setup.map->get(), setup.map->depth());
  if (setup.input) {
    command.AddWorld(*setup.input->get(), setup.input->depth());
  }

  const PF_LRect map_bounds{0, 0, setup.map->width(), setup.map->height()};
  PF_PreRenderInput pre_render_input{};
  pre_render_input.output_request = setup.output_request;
  if (IsEmpty(pre_render_input.output_request.rect)) {
    pre_render_input.output_request.rect = map_bounds;
  }
  pre_render_input.bitdepth = static_cast<A_short>(frame.depth);
  PF_PreRenderOutput pre_render_output{};
  pre_render_output.result_rect = setup.result_rect_on_entry;
  pre_render_output.max_result_rect = setup.max_result_rect_on_entry;
  PF_PreRenderExtra pre_render{&pre_render_input, &pre_render_output, &state.tables.pre_render};
  const OutRecord out_record = setup.null_out_data ? OutRecord::kNull : OutRecord::kGiven;
  trace.pre_render_err =
      Dispatch(command, PF_Cmd_SMART_PRE_RENDER, nullptr, &pre_render, map_bounds, out_record);
  trace.pre_render_output = pre_render_output;
  trace.delete_func_registered = pre_render_output.delete_pre_render_data_func != nullptr;
  const auto pre_render_handle = static_cast<PF_Handle>(pre_render_output.pre_render_data);
  trace.snapshot = state.handles.Bytes(pre_render_handle);
  trace.handle_locks_after_pre_render = state.handles.Locks(pre_render_handle);

  if (trace.pre_render_err == PF_Err_NONE && setup.run_render) {
    trace.output = AllocateOutput(pre_render_output.result_rect, frame.depth, state.output_memory);
    if (!trace.output) {
      trace.render_err = PF_Err_OUT_OF_MEMORY;
    } else {
      frame.output_world = *trace.output->get();
      command.AddWorld(frame.output_world, frame.depth);
      frame.pass = FramePass::kRender;
      PF_SmartRenderInput render_input{};
      render_input.output_request = pre_render_input.output_request;
      render_input.bitdepth = pre_render_input.bitdepth;
      render_input.pre_render_data = pre_render_output.pre_render_data;
      PF_SmartRenderExtra render{&render_input, &state.tables.smart_render};
      trace.render_err =
          Dispatch(command, PF_Cmd_SMART_RENDER, nullptr, &render, map_bounds, out_record);
      trace.handle_locks_after_render = state.handles.Locks(pre_render_handle);
    }
  }
  frame.pass = FramePass::kAfter;

  // The host no longer needs the pre-render data: the module's own function disposes of it.
  if (pre_render_output.delete_pre_render_data_func && pre_render_output.pre_render_data) {
    const CommandScope scope(&command);
    pre_render_output.delete_pre_render_data_func(pre_render_output.pre_render_data);
  }
  return trace;
}

FrameTrace Host::RunFrame(const FrameSetup& setup) { return impl_->RunFrame(setup); }

FrameResult Host::RenderFrame(const FrameParams& params, World& map, World* input) {
  FrameSetup setup;
  setup.params = params;
  setup.map = &map;
  setup.input = input;
  FrameTrace trace = impl_->RunFrame(setup);
  FrameResult result;
  result.pre_render_err = trace.pre_render_err;
  result.render_err = trace.render_err;
  result.result_rect = trace.pre_render_output.result_rect;
  result.output = std::move(trace.output);
  return result;
}

}  // namespace headless
