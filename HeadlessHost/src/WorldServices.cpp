// Worlds: the two copy services, "PF World Suite" (new, dispose, pixel format).
#include <algorithm>
#include <cstring>

#include "CommandContext.h"
#include "Rects.h"
#include "ServiceTables.h"
#include "headless/Services.h"

namespace headless {
namespace {

// `rect` within the world's bounds; the whole world for no rect.
PF_LRect ClipToWorld(const PF_Rect* rect, const PF_EffectWorld& world) {
  const PF_LRect bounds{0, 0, world.width, world.height};
  return rect ? Intersect(bounds, *rect) : bounds;
}

// Copies pixels between two worlds the host knows, of one depth, without scaling: the source
// rectangle's pixels land at the destination rectangle's corner, clipped to the smaller of the two.
PF_Err CopyWorld(const CommandContext& command, const PF_EffectWorld* src,
                 const PF_EffectWorld* dst, const PF_Rect* src_r, const PF_Rect* dst_r) {
  if (!src || !dst) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  const auto from = command.Find(*src);
  const auto to = command.Find(*dst);
  if (!from || !to || from->depth != to->depth) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  const PF_LRect from_rect = ClipToWorld(src_r, from->world);
  const PF_LRect to_rect = ClipToWorld(dst_r, to->world);
  const A_long width = std::min(from_rect.right - from_rect.left, to_rect.right - to_rect.left);
  const A_long height = std::min(from_rect.bottom - from_rect.top, to_rect.bottom - to_rect.top);
  if (width <= 0 || height <= 0) {
    return PF_Err_NONE;
  }
  const std::size_t pixel_size = PixelSize(from->depth);
  const auto address = [pixel_size](const PF_EffectWorld& world, A_long x, A_long y) {
    return reinterpret_cast<char*>(world.data) + static_cast<std::ptrdiff_t>(y) * world.rowbytes +
           static_cast<std::ptrdiff_t>(x) * static_cast<std::ptrdiff_t>(pixel_size);
  };
  for (A_long row = 0; row < height; ++row) {
    // memmove: a world may be copied onto itself.
    std::memmove(address(to->world, to_rect.left, to_rect.top + row),
                 address(from->world, from_rect.left, from_rect.top + row),
                 static_cast<std::size_t>(width) * pixel_size);
  }
  return PF_Err_NONE;
}

PF_Err UtilsCopyWorld(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst,
                      PF_Rect* src_r, PF_Rect* dst_r) {
  const ServiceCall call(service::kUtilsCopy);
  if (const auto stop = call.Stop(effect_ref)) {
    return *stop;
  }
  return CopyWorld(call.command(), src, dst, src_r, dst_r);
}

PF_Err TransformCopyWorld(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst,
                          PF_Rect* src_r, PF_Rect* dst_r) {
  const ServiceCall call(service::kTransformCopy);
  if (const auto stop = call.Stop(effect_ref)) {
    return *stop;
  }
  return CopyWorld(call.command(), src, dst, src_r, dst_r);
}

std::optional<Depth> DepthOfFormat(PF_PixelFormat format) {
  for (const Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
    if (PixelFormatOf(depth) == format) {
      return depth;
    }
  }
  return std::nullopt;
}

PF_Err NewWorld(PF_ProgPtr effect_ref, A_long widthL, A_long heightL, PF_Boolean,
                PF_PixelFormat pixel_format, PF_EffectWorld* worldP) {
  const ServiceCall call(service::kNewWorld);
  if (const auto stop = call.Stop(effect_ref)) {
    return *stop;
  }
  const auto depth = DepthOfFormat(pixel_format);
  if (!worldP || !depth) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  // New worlds are always cleared, so the clear flag changes nothing.
  return call.host().module_worlds.New(widthL, heightL, *depth, worldP);
}

PF_Err DisposeWorld(PF_ProgPtr effect_ref, PF_EffectWorld* worldP) {
  const ServiceCall call(service::kDisposeWorld);
  if (const auto stop = call.Stop(effect_ref)) {
    return *stop;
  }
  if (!worldP) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  return call.host().module_worlds.Dispose(worldP);
}

PF_Err GetPixelFormat(const PF_EffectWorld* worldP, PF_PixelFormat* pixel_formatP) {
  const ServiceCall call(service::kGetPixelFormat);
  if (const auto stop = call.Stop()) {
    return *stop;
  }
  if (!worldP || !pixel_formatP) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  const CommandContext& command = call.command();
  if (command.frame && command.frame->setup.pixel_format_override != 0) {
    *pixel_formatP = command.frame->setup.pixel_format_override;
    return PF_Err_NONE;
  }
  const auto known = command.Find(*worldP);
  if (!known) {
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  *pixel_formatP = PixelFormatOf(known->depth);
  return PF_Err_NONE;
}

}  // namespace

PF_WorldSuite2 WorldSuite() { return PF_WorldSuite2{NewWorld, DisposeWorld, GetPixelFormat}; }
PF_WorldTransformSuite1 WorldTransformSuite() {
  PF_WorldTransformSuite1 suite{};
  suite.copy = TransformCopyWorld;
  return suite;
}
decltype(PF_UtilCallbacks::copy) UtilsCopy() { return UtilsCopyWorld; }

}  // namespace headless
