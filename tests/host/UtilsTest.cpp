// Utility services: text that never runs past its field, world copies between host worlds of one
// depth, pixel formats from the depth the host knows, and worlds a module asks for.
#include <cstring>
#include <string>

#include "HostTest.h"
#include "headless/World.h"

namespace {

using headless::Depth;
using headless::World;

using UtilsTest = HostTest;

// The expected 16 is the number of characters written without the terminator: "Probe, v1.0" is 11,
// the carriage return 1 and "line" 4. The handler answers other commands with no error, so just
// the about call writes text.
TEST_F(UtilsTest, SprintfFormatsIntoTheReturnMessage) {
  std::string message;
  OnCommand([](PF_Cmd cmd, PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_LayerDef*,
               void*) -> PF_Err {
    if (cmd == PF_Cmd_ABOUT) {
      EXPECT_EQ(in->utils->ansi.sprintf(out->return_msg, "%s, v%d.%d\r%s", "Probe", 1, 0, "line"),
                16);
    }
    return PF_Err_NONE;
  });
  EXPECT_EQ(host().About(&message), PF_Err_NONE);
  EXPECT_EQ(message, "Probe, v1.0\rline");
}

// Of 400 characters 255 are kept, which with the terminator makes 256 bytes. sprintf returns the
// length stored, not the 400 that snprintf would report. The number in the next field is set
// before the first write, so any overrun by either function would change it.
TEST_F(UtilsTest, TextIntoTheReturnMessageStopsAtItsEnd) {
  const std::string long_text(400, 'x');
  AsModule([&](PF_InData& in, PF_OutData& out) -> PF_Err {
    out.start_sampL = 1234;  // the field after return_msg
    EXPECT_EQ(in.utils->ansi.sprintf(out.return_msg, "%s", long_text.c_str()), 255);
    EXPECT_EQ(std::string(out.return_msg), long_text.substr(0, 255));
    EXPECT_EQ(out.start_sampL, 1234);
    EXPECT_EQ(in.utils->ansi.strcpy(out.return_msg, long_text.c_str()), out.return_msg);
    EXPECT_EQ(std::string(out.return_msg), long_text.substr(0, 255));
    EXPECT_EQ(out.start_sampL, 1234);
    return PF_Err_NONE;
  });
}

TEST_F(UtilsTest, TextIntoACheckedOutNameStopsAtTheNamesEnd) {
  const std::string long_name(40, 'n');
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    PF_ParamDef def{};
    in.inter.checkout_param(in.effect_ref, 0, 0, 0, 0, &def);
    // Set after the checkout, because the checkout fills def and would replace a value put there
    // earlier.
    def.flags = 0x5a5a;  // the field after name
    in.utils->ansi.strcpy(def.name_do_not_use_directly, long_name.c_str());
    EXPECT_EQ(std::string(def.name_do_not_use_directly), long_name.substr(0, 31));
    // The full text would be 41 characters, so the cut at 31 drops the exclamation mark and leaves
    // the same text as the strcpy before it.
    in.utils->ansi.sprintf(def.name_do_not_use_directly, "%s!", long_name.c_str());
    EXPECT_EQ(std::string(def.name_do_not_use_directly), long_name.substr(0, 31));
    EXPECT_EQ(def.flags, 0x5a5a);
    in.utils->ansi.strcpy(def.name_do_not_use_directly, "Input Layer");
    EXPECT_STREQ(def.name_do_not_use_directly, "Input Layer");
    return PF_Err_NONE;
  });
}

// Pixels whose channels name their own position.
void FillSelfIdentifying(World& world) {
  // The pixel at x 3, y 2 becomes {255, 3, 2, 7}. Coordinates are narrowed to a byte, so positions
  // stay distinct up to 256 pixels a side.
  for (A_long y = 0; y < world.height(); ++y) {
    for (A_long x = 0; x < world.width(); ++x) {
      world.row<PF_Pixel8>(y)[x] =
          PF_Pixel8{255, static_cast<A_u_char>(x), static_cast<A_u_char>(y), 7};
    }
  }
}

// Sets whole rows by their byte length, padding included, so that a test can tell later whether a
// copy wrote past the last pixel of a row.
void Fill(World& world, A_u_char value) {
  for (A_long y = 0; y < world.height(); ++y) {
    std::memset(world.row<PF_Pixel8>(y), value, static_cast<std::size_t>(world.rowbytes()));
  }
}

// The coordinates are those of the source pixel, not of the place where the pixel is found after a
// copy.
bool Holds(const PF_Pixel8& pixel, A_long x, A_long y) {
  return pixel.alpha == 255 && pixel.red == x && pixel.green == y && pixel.blue == 7;
}

// Chooses which of two entry points does the copy, the utility callbacks or the world transform
// suite, so both are held to the same results.
struct CopyCase {
  const char* label;
  bool through_utils;
};

class WorldCopy : public HostTest, public ::testing::WithParamInterface<CopyCase> {
 protected:
  // Copies parameter 0 onto the output in a plain render, with the given rectangles.
  PF_Err CopyInRender(World& map, World& output, const PF_Rect* src_r, const PF_Rect* dst_r) {
    const bool through_utils = GetParam().through_utils;
    // The handler captures the rectangle pointers, not the rectangles. They are read while
    // RenderPlain runs below, when the caller's rectangles still exist.
    OnCommand([=](PF_Cmd cmd, PF_InData* in, PF_OutData*, PF_ParamDef* params[],
                  PF_LayerDef* out_world, void*) -> PF_Err {
      if (cmd != PF_Cmd_RENDER) {
        return PF_Err_NONE;
      }
      // The copy functions take pointers to non-const rectangles, so they get local copies. A null
      // pointer is passed on as null, which asks for the whole world.
      PF_Rect src_copy = src_r ? *src_r : PF_Rect{};
      PF_Rect dst_copy = dst_r ? *dst_r : PF_Rect{};
      PF_Rect* src_arg = src_r ? &src_copy : nullptr;
      PF_Rect* dst_arg = dst_r ? &dst_copy : nullptr;
      if (through_utils) {
        return in->utils->copy(in->effect_ref, &params[0]->u.ld, out_world, src_arg, dst_arg);
      }
      return AcquireSuite<PF_WorldTransformSuite1>(*in, kPFWorldTransformSuite, 1)
          ->copy(in->effect_ref, &params[0]->u.ld, out_world, src_arg, dst_arg);
    });
    return host().RenderPlain(map, output);
  }
};

// A 5 by 4 map onto a 3 by 6 output overlaps in 3 by 4 pixels, so rows 4 and 5 of the output must
// keep their 0xEE.
TEST_P(WorldCopy, CopiesTheWholeWorldClippedToTheSmallerSize) {
  World map(5, 4, Depth::k8, 3);
  World output(3, 6, Depth::k8, 8);
  FillSelfIdentifying(map);
  Fill(output, 0xEE);
  ASSERT_EQ(CopyInRender(map, output, nullptr, nullptr), PF_Err_NONE);
  for (A_long y = 0; y < output.height(); ++y) {
    for (A_long x = 0; x < output.width(); ++x) {
      const PF_Pixel8& pixel = output.row<PF_Pixel8>(y)[x];
      if (y < map.height()) {
        EXPECT_TRUE(Holds(pixel, x, y)) << "pixel " << x << "," << y;
      } else {
        EXPECT_EQ(pixel.red, 0xEE) << "pixel " << x << "," << y << " lies below the map";
      }
    }
  }
  // This is the first byte after the third and last pixel of the row. A copy that used the map's
  // width of 5 pixels would overwrite it.
  const auto* padding = reinterpret_cast<const unsigned char*>(output.row<PF_Pixel8>(0) + 3);
  EXPECT_EQ(padding[0], 0xEE) << "row padding is not the copy's";
}

TEST_P(WorldCopy, CopiesARectangleToTheDestinationsCorner) {
  World map(5, 4, Depth::k8);
  World output(4, 4, Depth::k8);
  FillSelfIdentifying(map);
  Fill(output, 0);
  // Rectangles read left, top, right, bottom, with right and bottom excluded. Output pixel (3, 1)
  // therefore takes map pixel (3 - 2 + 1, 1 - 0 + 1), which is (2, 2). The last two checks look
  // just left of the target and just below it.
  const PF_Rect from{1, 1, 3, 3};
  const PF_Rect to{2, 0, 4, 2};
  ASSERT_EQ(CopyInRender(map, output, &from, &to), PF_Err_NONE);
  EXPECT_TRUE(Holds(output.row<PF_Pixel8>(0)[2], 1, 1));
  EXPECT_TRUE(Holds(output.row<PF_Pixel8>(1)[3], 2, 2));
  EXPECT_EQ(output.row<PF_Pixel8>(0)[1].alpha, 0);
  EXPECT_EQ(output.row<PF_Pixel8>(2)[2].alpha, 0);
}

// The handler's error comes back through RenderPlain. The output is not filled first, so the final
// check counts on a new world starting at zero.
TEST_P(WorldCopy, RefusesWorldsOfAnotherDepth) {
  World map(4, 4, Depth::k8);
  World output(4, 4, Depth::k16);
  FillSelfIdentifying(map);
  EXPECT_EQ(CopyInRender(map, output, nullptr, nullptr), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(output.row<PF_Pixel16>(0)[0].alpha, 0);
}

INSTANTIATE_TEST_SUITE_P(Host, WorldCopy,
                         ::testing::Values(CopyCase{"Utils", true}, CopyCase{"Transform", false}),
                         [](const auto& info) { return info.param.label; });

class PixelFormat : public HostTest, public ::testing::WithParamInterface<Depth> {};

TEST_P(PixelFormat, ComesFromTheDepthOfTheWorldTheHostHandedOut) {
  World map(3, 2, GetParam());
  World output(3, 2, GetParam());
  // These starting values differ from the expected ones, so the test fails if the render command
  // never reaches the handler.
  PF_PixelFormat of_map = PF_PixelFormat_INVALID;
  PF_PixelFormat of_output = PF_PixelFormat_INVALID;
  PF_Err of_stranger = PF_Err_NONE;
  OnCommand([&](PF_Cmd cmd, PF_InData* in, PF_OutData*, PF_ParamDef* params[],
                PF_LayerDef* out_world, void*) -> PF_Err {
    if (cmd == PF_Cmd_RENDER) {
      const auto* worlds = AcquireSuite<PF_WorldSuite2>(*in, kPFWorldSuite, 2);
      worlds->PF_GetPixelFormat(&params[0]->u.ld, &of_map);
      worlds->PF_GetPixelFormat(out_world, &of_output);
      PF_Pixel8 elsewhere[4] = {};
      // The stranger has the same size and row length as the map but other pixel memory, so its
      // refusal shows that matching dimensions are not enough for the host to know a world.
      PF_EffectWorld stranger = params[0]->u.ld;
      stranger.data = elsewhere;
      PF_PixelFormat unused = PF_PixelFormat_INVALID;
      of_stranger = worlds->PF_GetPixelFormat(&stranger, &unused);
    }
    return PF_Err_NONE;
  });
  ASSERT_EQ(host().RenderPlain(map, output), PF_Err_NONE);
  EXPECT_EQ(of_map, headless::PixelFormatOf(GetParam()));
  EXPECT_EQ(of_output, headless::PixelFormatOf(GetParam()));
  EXPECT_EQ(of_stranger, PF_Err_BAD_CALLBACK_PARAM);
}

INSTANTIATE_TEST_SUITE_P(Host, PixelFormat, ::testing::Values(Depth::k8, Depth::k16, Depth::k32),
                         [](const auto& info) {
                           return "Depth" + std::to_string(static_cast<int>(info.param));
                         });

// Equal data pointers mean the module works on the caller's own pixels rather than on a copy of
// them.
TEST_F(UtilsTest, PlainRenderHandsTheMapAsParameterZeroAndTheOutput) {
  World map(6, 5, Depth::k32, 16);
  World output(6, 5, Depth::k32);
  OnCommand([&](PF_Cmd cmd, PF_InData* in, PF_OutData*, PF_ParamDef* params[],
                PF_LayerDef* out_world, void*) -> PF_Err {
    if (cmd == PF_Cmd_RENDER) {
      EXPECT_EQ(params[0]->u.ld.data, map.get()->data);
      EXPECT_EQ(params[0]->u.ld.rowbytes, map.rowbytes());
      EXPECT_EQ(out_world->data, output.get()->data);
      EXPECT_EQ(in->width, 6);
      EXPECT_EQ(in->height, 5);
    }
    return PF_Err_NONE;
  });
  EXPECT_EQ(host().RenderPlain(map, output), PF_Err_NONE);
}

TEST_F(UtilsTest, WorldsTheModuleMakesAreClearedKnownAndDisposedOnce) {
  AsModule([&](PF_InData& in, PF_OutData&) -> PF_Err {
    const auto* worlds = AcquireSuite<PF_WorldSuite2>(in, kPFWorldSuite, 2);
    PF_EffectWorld world{};
    // The false is the clear flag, yet the pixels are still expected to read zero.
    EXPECT_EQ(worlds->PF_NewWorld(in.effect_ref, 4, 3, false, PF_PixelFormat_ARGB128, &world),
              PF_Err_NONE);
    EXPECT_EQ(world.width, 4);
    EXPECT_EQ(world.height, 3);
    EXPECT_GE(world.rowbytes, 4 * 16);
    // A pixel takes 16 bytes here, and index 11 is the last of 4 by 3 when rows have no padding.
    // With padding it falls earlier, but still inside the world.
    EXPECT_EQ(reinterpret_cast<PF_PixelFloat*>(world.data)[11].blue, 0.0f);
    PF_PixelFormat format = PF_PixelFormat_INVALID;
    worlds->PF_GetPixelFormat(&world, &format);
    EXPECT_EQ(format, PF_PixelFormat_ARGB128);
    // Taken before the disposal, so the second attempt presents the original header whatever the
    // first one did to world.
    PF_EffectWorld copy = world;
    EXPECT_EQ(worlds->PF_DisposeWorld(in.effect_ref, &world), PF_Err_NONE);
    EXPECT_EQ(worlds->PF_DisposeWorld(in.effect_ref, &copy), PF_Err_BAD_CALLBACK_PARAM);
    // Both requests ask for clearing and differ in what is wrong: the first has no valid format,
    // the second a width of zero.
    EXPECT_EQ(worlds->PF_NewWorld(in.effect_ref, 4, 3, true, PF_PixelFormat_INVALID, &world),
              PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(worlds->PF_NewWorld(in.effect_ref, 0, 3, true, PF_PixelFormat_ARGB32, &world),
              PF_Err_BAD_CALLBACK_PARAM);
    return PF_Err_NONE;
  });
}

}  // namespace
