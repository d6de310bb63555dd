// Smart-render frames as the host runs them: the pre-render pass with the host's request and the
// layers' bounds, the render pass with the pre-render data and the worlds by checkout id, the
// disposal of the data, and frames in flight on several threads at once.
#include <atomic>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HostTest.h"
#include "headless/Services.h"
#include "headless/World.h"

namespace {

using headless::Depth;
using headless::FrameSetup;
using headless::FrameTrace;
using headless::World;

using PreRender = std::function<PF_Err(PF_InData& in, PF_PreRenderExtra& extra)>;
using Render = std::function<PF_Err(PF_InData& in, PF_SmartRenderExtra& extra)>;

// Gives each test a host whose parameters are already declared, so that index 0 is the map and
// index 2 the input layer. A test supplies the two passes through OnFrame, describes a frame in a
// FrameSetup and reads the outcome from the returned trace.
class SmartRenderTest : public HostTest {
 protected:
  void SetUp() override {
    // The host has to be loaded before parameters can be declared on it.
    HostTest::SetUp();
    DeclareEffectParams();
  }

  // Plays the module's two passes with `pre_render` and `render`.
  void OnFrame(PreRender pre_render, Render render = nullptr) {
    // Holds copies of the two functions, since the handler outlives this call. Whatever they
    // capture by reference belongs to the test body, so frames have to finish before that ends.
    OnCommand([pre_render, render](PF_Cmd cmd, PF_InData* in, PF_OutData*, PF_ParamDef**,
                                   PF_LayerDef*, void* extra) -> PF_Err {
      // The command decides what `extra` points to, so it is cast only after the command is known.
      // An empty function is skipped and the pass counts as a success.
      if (cmd == PF_Cmd_SMART_PRE_RENDER && pre_render) {
        return pre_render(*in, *static_cast<PF_PreRenderExtra*>(extra));
      }
      if (cmd == PF_Cmd_SMART_RENDER && render) {
        return render(*in, *static_cast<PF_SmartRenderExtra*>(extra));
      }
      return PF_Err_NONE;
    });
  }
};

// Asks for a layer with the frame's own request and time, which lets a test compare the host's
// record of the checkout with what the pass was given.
PF_Err CheckoutLayer(PF_InData& in, PF_PreRenderExtra& extra, PF_ParamIndex index, A_long id,
                     PF_CheckoutResult* result) {
  return extra.cb->checkout_layer(in.effect_ref, index, id, &extra.input->output_request,
                                  in.current_time, in.time_step, in.time_scale, result);
}

// The usual pre-render: both layers requested, the output over the map's result.
PF_Err RequestBothLayers(PF_InData& in, PF_PreRenderExtra& extra) {
  // Zeroed first, so a map checkout that fails leaves an empty output rectangle instead of stray
  // values.
  PF_CheckoutResult map{};
  PF_CheckoutResult input{};
  PF_Err err = CheckoutLayer(in, extra, 0, 0, &map);
  if (!err) {
    err = CheckoutLayer(in, extra, 2, 2, &input);
  }
  // The output follows the map alone; the input's size plays no part. The rectangles are written
  // even when a checkout failed, and the error is still returned.
  extra.output->result_rect = map.result_rect;
  extra.output->max_result_rect = map.max_result_rect;
  return err;
}

// Lets the tests compare rectangles inside EXPECT_TRUE. The extra parentheses there are needed
// because the macro would otherwise split its argument at the commas between the braces.
bool operator==(const PF_LRect& a, const PF_LRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The map and input differ in size so that a mix-up shows. With no request in the setup, the host
// asks for the whole 40 by 30 map.
TEST_F(SmartRenderTest, PreRenderSeesTheWholeMapRequestedAndTheLayersBounds) {
  World map(40, 30, Depth::k32);
  World input(64, 48, Depth::k32);
  PF_CheckoutResult map_result{};
  PF_CheckoutResult input_result{};
  PF_InData seen{};
  OnFrame([&](PF_InData& in, PF_PreRenderExtra& extra) -> PF_Err {
    // Copied, because the record is compared after the frame has ended.
    seen = in;
    EXPECT_EQ(extra.input->bitdepth, 32);
    EXPECT_TRUE((extra.input->output_request.rect == PF_LRect{0, 0, 40, 30}));
    EXPECT_EQ(CheckoutLayer(in, extra, 0, 0, &map_result), PF_Err_NONE);
    EXPECT_EQ(CheckoutLayer(in, extra, 2, 2, &input_result), PF_Err_NONE);
    return PF_Err_NONE;
  });
  FrameSetup setup;
  setup.map = &map;
  setup.input = &input;
  // Only the pre-render pass matters here, so no render function is given and none is run.
  setup.run_render = false;
  const FrameTrace trace = host().RunFrame(setup);

  EXPECT_EQ(trace.pre_render_err, PF_Err_NONE);
  EXPECT_TRUE((map_result.result_rect == PF_LRect{0, 0, 40, 30}));
  EXPECT_TRUE((map_result.max_result_rect == PF_LRect{0, 0, 40, 30}));
  EXPECT_EQ(map_result.ref_width, 40);
  EXPECT_TRUE((input_result.result_rect == PF_LRect{0, 0, 64, 48}));
  // The trace lists the checkouts in call order: the map first, then the input.
  ASSERT_EQ(trace.layer_checkouts.size(), 2u);
  const headless::LayerCheckout& first = trace.layer_checkouts[0];
  EXPECT_EQ(first.index, 0);
  EXPECT_EQ(first.checkout_id, 0);
  EXPECT_TRUE((first.request.rect == PF_LRect{0, 0, 40, 30}));
  // The host must record the time values as the module passed them, not fill in its own.
  EXPECT_EQ(first.what_time, seen.current_time);
  EXPECT_EQ(first.time_step, seen.time_step);
  EXPECT_EQ(first.time_scale, seen.time_scale);
  // The frame's width is the map's 40, not the input's 64.
  EXPECT_EQ(seen.width, 40);
  EXPECT_EQ(trace.layer_checkouts[1].index, 2);
}

// Gives every overridable field a value the host would not choose by itself, so a default that
// slips through is noticed.
TEST_F(SmartRenderTest, TheSetupsRequestAndMapResultAreWhatTheModuleSees) {
  World map(40, 30, Depth::k8);
  World input(64, 48, Depth::k8);
  PF_RenderRequest request{};
  PF_CheckoutResult map_result{};
  PF_CheckoutResult input_result{};
  OnFrame([&](PF_InData& in, PF_PreRenderExtra& extra) -> PF_Err {
    request = extra.input->output_request;
    // The module finds the setup's rectangle already in its output before it has written anything.
    EXPECT_TRUE((extra.output->result_rect == PF_LRect{10, 10, 20, 20}));
    // The input is checked out before the map, so an override tied to the first checkout instead
    // of the map would land here.
    CheckoutLayer(in, extra, 2, 2, &input_result);
    return CheckoutLayer(in, extra, 0, 0, &map_result);
  });
  FrameSetup setup;
  setup.map = &map;
  setup.input = &input;
  setup.output_request.rect = PF_LRect{5, 6, 7, 8};
  setup.output_request.channel_mask = 0xF;
  setup.result_rect_on_entry = PF_LRect{10, 10, 20, 20};
  setup.override_map_result = true;
  // Left equals right, so this rectangle is empty; it must arrive as given, not replaced by the
  // map's bounds.
  setup.map_result_rect = PF_LRect{5, 5, 5, 9};
  // Reaches beyond the 40 by 30 map on all sides and must not be cut to it.
  setup.map_max_result_rect = PF_LRect{-1, -2, 50, 60};
  setup.run_render = false;
  host().RunFrame(setup);

  EXPECT_TRUE((request.rect == PF_LRect{5, 6, 7, 8}));
  EXPECT_EQ(request.channel_mask, 0xF);
  EXPECT_TRUE((map_result.result_rect == PF_LRect{5, 5, 5, 9}));
  EXPECT_TRUE((map_result.max_result_rect == PF_LRect{-1, -2, 50, 60}));
  EXPECT_TRUE((input_result.result_rect == PF_LRect{0, 0, 64, 48})) << "the override is the map's";
}

// Follows one frame through both passes: the handle filled in pre-render comes back in render, and
// the checkout ids chosen there select the worlds.
TEST_F(SmartRenderTest, RenderGetsThePreRenderDataAndTheWorldsByCheckoutId) {
  World map(24, 16, Depth::k16, 6);
  World input(50, 40, Depth::k16);
  PF_Handle handle = nullptr;
  // The host's world descriptions live as long as the frame: kept here as copies.
  PF_EffectWorld map_world{};
  PF_EffectWorld input_world{};
  PF_EffectWorld output_world{};
  OnFrame(
      [&](PF_InData& in, PF_PreRenderExtra& extra) -> PF_Err {
        handle = in.utils->host_new_handle(6);
        // Six bytes are the five letters and the closing zero. The memory is written between lock
        // and unlock, before the handle is handed to the host.
        std::memcpy(in.utils->host_lock_handle(handle), "frame", 6);
        in.utils->host_unlock_handle(handle);
        extra.output->pre_render_data = handle;
        return RequestBothLayers(in, extra);
      },
      [&](PF_InData& in, PF_SmartRenderExtra& extra) -> PF_Err {
        // The render pass gets the handle itself, not a copy of its data.
        EXPECT_EQ(extra.input->pre_render_data, handle);
        EXPECT_EQ(extra.input->bitdepth, 16);
        PF_SmartRenderCallbacks& cb = *extra.cb;
        PF_EffectWorld* world = nullptr;
        // The id is the one RequestBothLayers gave the map. It happens to equal the parameter
        // index there, but it is the id that counts here.
        EXPECT_EQ(cb.checkout_layer_pixels(in.effect_ref, 0, &world), PF_Err_NONE);
        // Copied at once, because `world` is reused for the next checkout.
        map_world = *world;
        EXPECT_EQ(cb.checkout_layer_pixels(in.effect_ref, 2, &world), PF_Err_NONE);
        input_world = *world;
        EXPECT_EQ(cb.checkout_output(in.effect_ref, &world), PF_Err_NONE);
        output_world = *world;
        EXPECT_EQ(cb.checkin_layer_pixels(in.effect_ref, 0), PF_Err_NONE);
        EXPECT_EQ(cb.checkin_layer_pixels(in.effect_ref, 2), PF_Err_NONE);
        return PF_Err_NONE;
      });
  FrameSetup setup;
  setup.map = &map;
  setup.input = &input;
  const FrameTrace trace = host().RunFrame(setup);

  EXPECT_EQ(trace.pre_render_err, PF_Err_NONE);
  EXPECT_EQ(trace.render_err, PF_Err_NONE);
  // The trace keeps its own copy of the handle's six bytes, closing zero included.
  EXPECT_EQ(trace.snapshot, (std::vector<unsigned char>{'f', 'r', 'a', 'm', 'e', '\0'}));
  // Equal addresses show that the module works on the caller's pixels directly, with the map's
  // padded row length.
  EXPECT_EQ(map_world.data, map.get()->data);
  EXPECT_EQ(map_world.rowbytes, map.rowbytes());
  EXPECT_EQ(input_world.data, input.get()->data);
  ASSERT_TRUE(trace.output);
  EXPECT_EQ(output_world.data, trace.output->get()->data);
  // The size comes from the result rectangle, which RequestBothLayers took from the map, and the
  // depth is the map's as well.
  EXPECT_EQ(trace.output->width(), 24);
  EXPECT_EQ(trace.output->height(), 16);
  EXPECT_EQ(trace.output->depth(), Depth::k16);
  // Ids in the order of the calls. The output has no id and is only counted.
  EXPECT_EQ(trace.pixels_checked_out, (std::vector<A_long>{0, 2}));
  EXPECT_EQ(trace.pixels_checked_in, (std::vector<A_long>{0, 2}));
  EXPECT_EQ(trace.output_checkouts, 1);
}

// `input_has_pixels` has a meaning only when an input is chosen.
struct LayerCase {
  const char* label;
  bool map_has_pixels;
  bool input_chosen;
  bool input_has_pixels;
};

class LayerPixels : public SmartRenderTest, public ::testing::WithParamInterface<LayerCase> {};

// Separates two kinds of absence. A layer without pixels still has a world with its size, only its
// data is null. A layer that was not chosen gives a null world and a parameter of width 0.
TEST_P(LayerPixels, LayersWithoutPixelsCheckOutAsTheSetupSays) {
  const LayerCase& layers = GetParam();
  World map(8, 6, Depth::k8);
  World input(12, 10, Depth::k8);
  PF_ParamDef map_param{};
  PF_ParamDef input_param{};
  // Copies of what the checkouts gave, none for a null world: the host's live only in the frame.
  std::optional<PF_EffectWorld> map_world;
  std::optional<PF_EffectWorld> input_world;
  OnFrame(
      [&](PF_InData& in, PF_PreRenderExtra& extra) -> PF_Err {
        // Parameter checkouts are taken too, so that both ways of looking at a layer can be
        // compared.
        in.inter.checkout_param(in.effect_ref, 0, 0, 0, 0, &map_param);
        in.inter.checkout_param(in.effect_ref, 2, 0, 0, 0, &input_param);
        return RequestBothLayers(in, extra);
      },
      [&](PF_InData& in, PF_SmartRenderExtra& extra) -> PF_Err {
        PF_EffectWorld* world = map.get();  // something the checkout must overwrite
        extra.cb->checkout_layer_pixels(in.effect_ref, 0, &world);
        if (world) {
          map_world = *world;
        }
        // Set to a real world again, so a checkout that leaves the pointer alone would look like
        // an input where none was chosen.
        world = map.get();
        const PF_Err err = extra.cb->checkout_layer_pixels(in.effect_ref, 2, &world);
        if (world) {
          input_world = *world;
        }
        // Returning the checkout's code makes the frame's error show it. It has to be PF_Err_NONE
        // even when the world is null.
        return err;
      });
  FrameSetup setup;
  setup.map = &map;
  setup.input = layers.input_chosen ? &input : nullptr;
  setup.map_has_pixels = layers.map_has_pixels;
  setup.input_has_pixels = layers.input_has_pixels;
  const FrameTrace trace = host().RunFrame(setup);
  ASSERT_EQ(trace.err(), PF_Err_NONE);

  ASSERT_TRUE(map_world);
  EXPECT_EQ(map_world->data != nullptr, layers.map_has_pixels);
  EXPECT_EQ(map_world->width, 8);
  EXPECT_EQ(map_param.u.ld.data != nullptr, layers.map_has_pixels);
  EXPECT_EQ(map_param.u.ld.width, 8);
  // Stops here, because there is no input world for the checks below to read.
  if (!layers.input_chosen) {
    EXPECT_FALSE(input_world);
    EXPECT_EQ(input_param.u.ld.data, nullptr);
    EXPECT_EQ(input_param.u.ld.width, 0);
    return;
  }
  ASSERT_TRUE(input_world);
  EXPECT_EQ(input_world->data != nullptr, layers.input_has_pixels);
  EXPECT_EQ(input_param.u.ld.data != nullptr, layers.input_has_pixels);
  // The input's own 12 by 10 remains even when its pixels are absent.
  EXPECT_EQ(input_param.u.ld.width, 12);
  EXPECT_EQ(input_param.u.ld.height, 10);
}

INSTANTIATE_TEST_SUITE_P(Host, LayerPixels,
                         ::testing::Values(LayerCase{"BothWithPixels", true, true, true},
                                           LayerCase{"MapWithoutPixels", false, true, true},
                                           LayerCase{"NoInputChosen", true, false, false},
                                           LayerCase{"InputWithoutPixels", true, true, false}),
                         [](const auto& info) { return info.param.label; });

// Runs the same setup twice, changing only the override, and collects one format per frame.
TEST_F(SmartRenderTest, PixelFormatComesFromTheMapUnlessOverridden) {
  World map(4, 4, Depth::k16);
  std::vector<PF_PixelFormat> formats;
  OnFrame(RequestBothLayers, [&](PF_InData& in, PF_SmartRenderExtra& extra) -> PF_Err {
    PF_EffectWorld* world = nullptr;
    extra.cb->checkout_layer_pixels(in.effect_ref, 0, &world);
    PF_PixelFormat format = PF_PixelFormat_INVALID;
    // Asks about the checked-out map world. Four 16-bit channels make ARGB64.
    AcquireSuite<PF_WorldSuite2>(in, kPFWorldSuite, 2)->PF_GetPixelFormat(world, &format);
    formats.push_back(format);
    return PF_Err_NONE;
  });
  FrameSetup setup;
  setup.map = &map;
  host().RunFrame(setup);
  // INVALID is itself a value to be reported, so the host must tell it apart from having no
  // override.
  setup.pixel_format_override = PF_PixelFormat_INVALID;
  host().RunFrame(setup);
  EXPECT_EQ(formats, (std::vector<PF_PixelFormat>{PF_PixelFormat_ARGB64, PF_PixelFormat_INVALID}));
}

// Disposes of a handle that holds the basic suite, as a module's delete function would.
struct DisposableData {
  // The delete function receives nothing but the data pointer, so the way to the suites has to
  // travel inside the data.
  SPBasicSuite* basic;
};

// The handle's data, whether the master pointer is void* or (on macOS) char*.
DisposableData* DataOf(PF_Handle handle) {
  return static_cast<DisposableData*>(static_cast<void*>(*handle));
}

// Called by the host with the pointer left in pre_render_data, which here is the handle itself.
void DisposeData(void* pre_render_data) {
  auto handle = static_cast<PF_Handle>(pre_render_data);
  // Read out first: the pointer lies in the memory that is about to be disposed of, and it is
  // needed again for the release.
  SPBasicSuite* basic = DataOf(handle)->basic;
  const void* table = nullptr;
  if (basic->AcquireSuite(kPFHandleSuite, 2, &table) == 0) {
    static_cast<const PF_HandleSuite1*>(table)->host_dispose_handle(handle);
    // Keeps the suite counts balanced, which the disposal test checks.
    basic->ReleaseSuite(kPFHandleSuite, 2);
  }
}

// Registers the handle together with the function that frees it, then makes the usual requests.
// The handle must be large enough for DisposableData, since the pointer is stored straight into
// it.
PF_Err HandOverDisposableData(PF_InData& in, PF_PreRenderExtra& extra) {
  PF_Handle handle = in.utils->host_new_handle(sizeof(DisposableData));
  DataOf(handle)->basic = in.pica_basicP;
  extra.output->pre_render_data = handle;
  extra.output->delete_pre_render_data_func = DisposeData;
  return RequestBothLayers(in, extra);
}

class PreRenderDataDisposal : public SmartRenderTest, public ::testing::WithParamInterface<bool> {};

// Runs once with and once without the render pass; the data has to be disposed of either way.
TEST_P(PreRenderDataDisposal, HappensThroughTheModulesFunctionAfterTheFrame) {
  World map(4, 4, Depth::k8);
  int renders = 0;
  OnFrame(HandOverDisposableData, [&](PF_InData&, PF_SmartRenderExtra&) {
    ++renders;
    EXPECT_EQ(host().LiveHandles(), 1) << "the data lives through the render";
    return PF_Err_NONE;
  });
  FrameSetup setup;
  setup.map = &map;
  setup.run_render = GetParam();
  const FrameTrace trace = host().RunFrame(setup);
  EXPECT_TRUE(trace.delete_func_registered);
  EXPECT_EQ(renders, GetParam() ? 1 : 0);
  // No live handle means the data was freed, and no bad disposal means it was not freed twice.
  EXPECT_EQ(host().LiveHandles(), 0);
  EXPECT_EQ(host().BadHandleDisposals(), 0);
  // Includes the suite that DisposeData acquires and releases after the passes.
  EXPECT_EQ(host().SuitesAcquired(), host().SuitesReleased());
}

INSTANTIATE_TEST_SUITE_P(Host, PreRenderDataDisposal, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "AfterRender" : "WithoutRender");
});

// With the render pass skipped, render_err keeps PF_Err_NONE, so the cancel can be read only from
// pre_render_err. No output is made.
TEST_F(SmartRenderTest, APreRenderErrorMeansNoRender) {
  World map(4, 4, Depth::k8);
  int renders = 0;
  OnFrame([](PF_InData&, PF_PreRenderExtra&) { return PF_Interrupt_CANCEL; },
          [&](PF_InData&, PF_SmartRenderExtra&) {
            ++renders;
            return PF_Err_NONE;
          });
  FrameSetup setup;
  setup.map = &map;
  const FrameTrace trace = host().RunFrame(setup);
  EXPECT_EQ(trace.pre_render_err, PF_Interrupt_CANCEL);
  EXPECT_EQ(trace.render_err, PF_Err_NONE);
  EXPECT_EQ(renders, 0);
  EXPECT_FALSE(trace.output);
}

TEST_F(SmartRenderTest, AnOutputTooLargeToAllocateFailsTheFrameNotTheHost) {
  World map(4, 4, Depth::k32);
  int renders = 0;
  OnFrame(
      [](PF_InData&, PF_PreRenderExtra& extra) -> PF_Err {
        // 4,000,000,000 by 2,000,000,000 pixels of 16 bytes make about 1.3e20 bytes, more than 64
        // bits can count. The width alone does not fit a signed 32-bit integer, so the size has to
        // be worked out with care before allocating.
        extra.output->result_rect = PF_LRect{-2000000000, 0, 2000000000, 2000000000};
        return PF_Err_NONE;
      },
      [&](PF_InData&, PF_SmartRenderExtra&) -> PF_Err {
        ++renders;
        return PF_Err_NONE;
      });
  FrameSetup setup;
  setup.map = &map;
  const FrameTrace trace = host().RunFrame(setup);
  // The pre-render itself succeeded, so the failed allocation is reported as the render's error,
  // and the module's render is not called.
  EXPECT_EQ(trace.render_err, PF_Err_OUT_OF_MEMORY);
  EXPECT_EQ(renders, 0);
  EXPECT_FALSE(trace.output);
}

// Tries each checkout or check-in at a moment or with an index where it does not belong, and lets
// the frame go on afterwards.
TEST_F(SmartRenderTest, CheckoutsTheFrameNeverAskedForAreRefused) {
  World map(4, 4, Depth::k8);
  PF_PreRenderCallbacks pre_render_callbacks{};
  OnFrame(
      [&](PF_InData& in, PF_PreRenderExtra& extra) -> PF_Err {
        // The callbacks are copied so that the render pass can try one of them after its own pass
        // is over.
        pre_render_callbacks = *extra.cb;
        PF_CheckoutResult result{};
        EXPECT_EQ(extra.cb->checkout_layer(in.effect_ref, 1, 1, &extra.input->output_request, 0, 0,
                                           0, &result),
                  PF_Err_BAD_CALLBACK_PARAM)
            << "parameter 1 is no layer";
        // Six parameters are declared, so 9 lies past the end. That gives another code than
        // parameter 1, which exists but is not a layer.
        EXPECT_EQ(extra.cb->checkout_layer(in.effect_ref, 9, 9, &extra.input->output_request, 0, 0,
                                           0, &result),
                  PF_Err_INVALID_INDEX);
        // Only the map is requested, which is why id 2 is refused in the render pass.
        return CheckoutLayer(in, extra, 0, 0, &result);
      },
      [&](PF_InData& in, PF_SmartRenderExtra& extra) -> PF_Err {
        PF_EffectWorld* world = nullptr;
        EXPECT_EQ(extra.cb->checkout_layer_pixels(in.effect_ref, 2, &world),
                  PF_Err_BAD_CALLBACK_PARAM);
        // Id 0 was requested, but its pixels are not checked out yet, so there is nothing to give
        // back.
        EXPECT_EQ(extra.cb->checkin_layer_pixels(in.effect_ref, 0), PF_Err_BAD_CALLBACK_PARAM);
        extra.cb->checkout_layer_pixels(in.effect_ref, 0, &world);
        EXPECT_EQ(extra.cb->checkin_layer_pixels(in.effect_ref, 0), PF_Err_NONE);
        // One checkout allows one check-in.
        EXPECT_EQ(extra.cb->checkin_layer_pixels(in.effect_ref, 0), PF_Err_BAD_CALLBACK_PARAM);
        PF_CheckoutResult result{};
        EXPECT_EQ(pre_render_callbacks.checkout_layer(
                      in.effect_ref, 0, 0, &extra.input->output_request, 0, 0, 0, &result),
                  PF_Err_INVALID_CALLBACK)
            << "layers are requested in the pre-render pass only";
        return PF_Err_NONE;
      });
  FrameSetup setup;
  setup.map = &map;
  const FrameTrace trace = host().RunFrame(setup);
  // The refusals concern single calls; the passes returned no error, so the frame has none.
  EXPECT_EQ(trace.err(), PF_Err_NONE);
  // The two refused check-ins of id 0 leave no entry, only the one that succeeded.
  EXPECT_EQ(trace.pixels_checked_in, (std::vector<A_long>{0}));
}

// Shows both ways a faulted callback can answer: success with a null world, or an error code.
TEST_F(SmartRenderTest, FaultedRenderCallbacksGiveTheirCodeOrNoWorld) {
  World map(4, 4, Depth::k8);
  PF_Err output_err = PF_Err_NONE;
  PF_EffectWorld* map_world = map.get();  // something the checkout must overwrite
  PF_EffectWorld* output_world = nullptr;
  OnFrame(RequestBothLayers, [&](PF_InData& in, PF_SmartRenderExtra& extra) -> PF_Err {
    EXPECT_EQ(extra.cb->checkout_layer_pixels(in.effect_ref, 0, &map_world), PF_Err_NONE);
    output_err = extra.cb->checkout_output(in.effect_ref, &output_world);
    return PF_Err_NONE;
  });
  // This fault carries no error code, so the module sees success and can notice the missing world
  // only by looking at the pointer.
  host().InjectFault({headless::service::kCheckoutLayerPixels, 1, PF_Err_NONE, true});
  // This one returns its code, and the output pointer stays null.
  host().InjectFault({headless::service::kCheckoutOutput, 1, PF_Err_OUT_OF_MEMORY, false});
  FrameSetup setup;
  setup.map = &map;
  const FrameTrace trace = host().RunFrame(setup);
  EXPECT_EQ(map_world, nullptr);
  EXPECT_EQ(output_err, PF_Err_OUT_OF_MEMORY);
  EXPECT_EQ(output_world, nullptr);
  // A faulted call does not count as a checkout in the trace.
  EXPECT_TRUE(trace.pixels_checked_out.empty());
  EXPECT_EQ(trace.output_checkouts, 0);
}

// Cancels in the render pass to show that such a frame still carries its output, unlike one whose
// pre-render failed.
TEST_F(SmartRenderTest, RenderFrameRunsBothPassesWithTheFramesParameters) {
  World map(9, 7, Depth::k32);
  A_long mode = 0;
  A_long premultiply = 0;
  OnFrame(
      [&](PF_InData& in, PF_PreRenderExtra& extra) -> PF_Err {
        PF_ParamDef def{};
        in.inter.checkout_param(in.effect_ref, 1, 0, 0, 0, &def);
        mode = def.u.pd.value;
        in.inter.checkout_param(in.effect_ref, 5, 0, 0, 0, &def);
        // A checkbox keeps its value in `bd`, a popup in `pd`.
        premultiply = def.u.bd.value;
        return RequestBothLayers(in, extra);
      },
      [](PF_InData&, PF_SmartRenderExtra&) { return PF_Interrupt_CANCEL; });
  // Pairs of parameter index and value: Mode 2 and Premultiply 1.
  const headless::FrameParams params{{1, 2}, {5, 1}};
  const headless::FrameResult result = host().RenderFrame(params, map, nullptr);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(premultiply, 1);
  EXPECT_EQ(result.pre_render_err, PF_Err_NONE);
  EXPECT_EQ(result.render_err, PF_Interrupt_CANCEL);
  // The pre-render had no error, so the frame's error is the render's.
  EXPECT_EQ(result.err(), PF_Interrupt_CANCEL);
  EXPECT_TRUE((result.result_rect == PF_LRect{0, 0, 9, 7}));
  ASSERT_TRUE(result.output);
  EXPECT_EQ(result.output->width(), 9);
  // Reads the host's own parameter set, which still holds the declared 1.
  EXPECT_EQ(host().ParamValue(1), 1) << "a frame's values are its own";
}

// A frame combines the declared values with those passed to RenderFrame and leaves out what
// SetParamValue stored.
TEST_F(SmartRenderTest, AFrameStartsFromTheValuesTheEffectDeclared) {
  World map(9, 7, Depth::k32);
  host().SetParamValue(3, 4);  // the parameter set's value, which no frame sees
  std::vector<A_long> seen;
  OnFrame(
      [&](PF_InData& in, PF_PreRenderExtra& extra) -> PF_Err {
        for (const PF_ParamIndex index : {1, 3, 4, 5}) {
          PF_ParamDef def{};
          in.inter.checkout_param(in.effect_ref, index, 0, 0, 0, &def);
          seen.push_back(index == 5 ? def.u.bd.value : def.u.pd.value);
          // `def` is a new record in each round, so it is checked in before it goes out of scope.
          in.inter.checkin_param(in.effect_ref, &def);
        }
        return RequestBothLayers(in, extra);
      },
      [](PF_InData&, PF_SmartRenderExtra&) { return PF_Interrupt_CANCEL; });
  // Parameter 4 from the frame; the layers and an index past the last hold nothing to set.
  const headless::FrameResult result =
      host().RenderFrame({{4, 2}, {0, 9}, {2, 9}, {6, 9}, {-1, 9}}, map, nullptr);
  // Indices that SetParamValue would throw for are passed over here without an error.
  EXPECT_EQ(result.pre_render_err, PF_Err_NONE);
  // Declared 1, 2, 1 and 0.
  EXPECT_EQ(seen, (std::vector<A_long>{1, 2, 2, 0}));
  EXPECT_EQ(host().ParamValue(3), 4);
  EXPECT_EQ(host().ParamValue(4), 1);
}

// Renders three frames of equal size. The second must get other memory while the first output is
// alive; the third may take over the first's memory once that is gone.
TEST_F(SmartRenderTest, OutputMemoryServesTheNextFrameOnlyOnceItsWorldIsGone) {
  World map(9, 7, Depth::k32);
  OnFrame(RequestBothLayers, [](PF_InData&, PF_SmartRenderExtra&) { return PF_Err_NONE; });
  // Not const, because its output is let go of further down.
  headless::FrameResult first = host().RenderFrame(headless::FrameParams{}, map, nullptr);
  ASSERT_TRUE(first.output);
  const headless::FrameResult second = host().RenderFrame(headless::FrameParams{}, map, nullptr);
  ASSERT_TRUE(second.output);
  EXPECT_NE(second.output->get()->data, first.output->get()->data) << "two live outputs share";
  // The address has to be noted before the reset, as the world cannot be asked afterwards. It is
  // only compared, not read through.
  const PF_PixelPtr first_memory = first.output->get()->data;
  first.output.reset();
  const headless::FrameResult third = host().RenderFrame(headless::FrameParams{}, map, nullptr);
  ASSERT_TRUE(third.output);
  // `second` is still alive, so the memory given back by `first` is what the third frame is
  // expected to reuse.
  EXPECT_EQ(third.output->get()->data, first_memory);
}

// Writes each output pixel's own position, so that a frame's output shows whose it is.
PF_Err WritePosition(void*, A_long x, A_long y, PF_Pixel8*, PF_Pixel8* out) {
  *out = PF_Pixel8{255, static_cast<A_u_char>(x), static_cast<A_u_char>(y), 0};
  return PF_Err_NONE;
}

// Renders 24 frames from four threads on one host. Each frame's width is carried through its Mode
// value, its pre-render data and its worlds, so state that leaks between frames shows up as two
// widths that disagree.
TEST_F(SmartRenderTest, FramesInFlightOnSeveralThreadsKeepTheirOwnState) {
  constexpr int kThreads = 4;
  constexpr int kFramesPerThread = 6;
  // Each frame also iterates on two threads, so pixel work of several frames can overlap.
  host().SetIterateThreads(2);
  // Each frame carries its map's width as its Mode value; both passes check they see their own.
  std::atomic<int> mismatches{0};
  OnFrame(
      [&](PF_InData& in, PF_PreRenderExtra& extra) -> PF_Err {
        PF_ParamDef mode{};
        in.inter.checkout_param(in.effect_ref, 1, 0, 0, 0, &mode);
        // Given back at once, since the host must have no parameter checkout outstanding at the
        // end.
        in.inter.checkin_param(in.effect_ref, &mode);
        // Room for the struct that DisposeData expects at the start, with the frame's width
        // directly behind it.
        PF_Handle handle = in.utils->host_new_handle(sizeof(DisposableData) + sizeof(A_long));
        auto* data = static_cast<DisposableData*>(in.utils->host_lock_handle(handle));
        data->basic = in.pica_basicP;
        // `data + 1` is the first byte after the struct. Copying bytes avoids treating that place
        // as an A_long object.
        std::memcpy(data + 1, &mode.u.pd.value, sizeof(A_long));
        in.utils->host_unlock_handle(handle);
        extra.output->pre_render_data = handle;
        extra.output->delete_pre_render_data_func = DisposeData;
        const PF_Err err = RequestBothLayers(in, extra);
        // The map starts at 0, so the right edge of its result equals its width, which is also the
        // Mode value.
        if (extra.output->result_rect.right != mode.u.pd.value) {
          ++mismatches;
        }
        return err;
      },
      [&](PF_InData& in, PF_SmartRenderExtra& extra) -> PF_Err {
        PF_EffectWorld* map_world = nullptr;
        PF_EffectWorld* output = nullptr;
        extra.cb->checkout_layer_pixels(in.effect_ref, 0, &map_world);
        extra.cb->checkout_output(in.effect_ref, &output);
        auto handle = static_cast<PF_Handle>(extra.input->pre_render_data);
        A_long width = 0;
        std::memcpy(&width, DataOf(handle) + 1, sizeof(A_long));
        // The width stored in pre-render must match both worlds of this render.
        if (width != output->width || width != map_world->width) {
          ++mismatches;
        }
        const auto* iterate = AcquireSuite<PF_Iterate8Suite2>(in, kPFIterate8Suite, 2);
        // A null area covers the whole output, and the refcon may be null because WritePosition
        // ignores it.
        const PF_Err err = iterate->iterate(&in, 0, output->height, map_world, nullptr, nullptr,
                                            WritePosition, output);
        in.pica_basicP->ReleaseSuite(kPFIterate8Suite, 2);
        extra.cb->checkin_layer_pixels(in.effect_ref, 0);
        // The iteration's error is returned only after the suite and the map's pixels have been
        // given back.
        return err;
      });

  // Sized before the threads start, and each thread appends only to its own inner list, so no lock
  // is needed.
  std::vector<std::vector<FrameTrace>> traces(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, t] {
      for (int f = 0; f < kFramesPerThread; ++f) {
        // Widths run from 10 to 15 for thread 0, 17 to 22, 24 to 29 and 31 to 36 for thread 3, so
        // no two frames share one. They also stay well within the 8-bit channels that hold the
        // positions. The map lives until RunFrame has returned.
        World map(10 + 7 * t + f, 5 + f, Depth::k8);
        FrameSetup setup;
        setup.map = &map;
        setup.params[1] = map.width();
        traces[t].push_back(host().RunFrame(setup));
      }
    });
  }
  // The traces and the host's counters are read only after all threads have ended.
  for (std::thread& thread : threads) {
    thread.join();
  }

  EXPECT_EQ(mismatches, 0);
  for (int t = 0; t < kThreads; ++t) {
    for (int f = 0; f < kFramesPerThread; ++f) {
      const FrameTrace& trace = traces[t][f];
      ASSERT_EQ(trace.err(), PF_Err_NONE);
      ASSERT_TRUE(trace.output);
      // Recomputes the width from the two loop indices, so a trace that ended up with another
      // frame's output is found.
      ASSERT_EQ(trace.output->width(), 10 + 7 * t + f);
      ASSERT_EQ(trace.output->height(), 5 + f);
      EXPECT_EQ(trace.pixels_checked_in, (std::vector<A_long>{0}));
      const World& output = *trace.output;
      for (A_long y = 0; y < output.height(); ++y) {
        for (A_long x = 0; x < output.width(); ++x) {
          const PF_Pixel8& pixel = output.row<PF_Pixel8>(y)[x];
          // Red holds x and green holds y as WritePosition stored them; a pixel that was missed or
          // overwritten by another frame breaks the pattern.
          ASSERT_TRUE(pixel.red == x && pixel.green == y) << "frame " << t << "/" << f;
        }
      }
    }
  }
  // After all 24 frames nothing may be left over: DisposeData freed each handle, each parameter
  // was checked in and each suite released.
  EXPECT_EQ(host().LiveHandles(), 0);
  EXPECT_EQ(host().ParamCheckoutsOutstanding(), 0);
  EXPECT_EQ(host().SuitesAcquired(), host().SuitesReleased());
}

}  // namespace
