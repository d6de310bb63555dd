#include "PixelScenes.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "EffectSettings.h"

namespace pixel_scenes {
namespace {

using headless::Depth;
using headless::World;

constexpr A_long kMapHeight = 21, kMapRowPadding = 16;
constexpr A_long kInputWidth = 23, kInputHeight = 17, kInputRowPadding = 8;

// A channel value in [0, 1] (or beyond) at the depth's full scale; integer channels truncate and
// stop at their range.
template <class Channel>
Channel Integer(float value, float full_scale, float max) {
  const float scaled = value * full_scale;
  return static_cast<Channel>(scaled < 0.0f ? 0.0f : scaled > max ? max : scaled);
}

void Store(float a, float r, float g, float b, PF_Pixel* p) {
  *p = PF_Pixel{Integer<A_u_char>(a, 255.0f, 255.0f), Integer<A_u_char>(r, 255.0f, 255.0f),
                Integer<A_u_char>(g, 255.0f, 255.0f), Integer<A_u_char>(b, 255.0f, 255.0f)};
}
void Store(float a, float r, float g, float b, PF_Pixel16* p) {
  *p = PF_Pixel16{
      Integer<A_u_short>(a, 32768.0f, 32768.0f), Integer<A_u_short>(r, 32768.0f, 65535.0f),
      Integer<A_u_short>(g, 32768.0f, 65535.0f), Integer<A_u_short>(b, 32768.0f, 32768.0f)};
}
void Store(float a, float r, float g, float b, PF_PixelFloat* p) { *p = PF_PixelFloat{a, r, g, b}; }

// A small integer hash of the position, for jitter that no smooth map would give.
float Jitter(A_long x, A_long y, A_long salt) {
  return static_cast<float>((x * 73 + y * 151 + salt * 37) % 17) / 17.0f - 0.5f;
}

template <class Pixel>
void FillMap(World& map) {
  const float w = static_cast<float>(map.width());
  const float h = static_cast<float>(map.height());
  for (A_long y = 0; y < map.height(); ++y) {
    for (A_long x = 0; x < map.width(); ++x) {
      // From 8 % before the first edge to 8 % past the last, bent towards the middle rows.
      const float s = (static_cast<float>(x) + 0.5f) / w * 1.16f - 0.08f + 0.03f * Jitter(x, y, 1);
      const float bend = (static_cast<float>(y) - h * 0.5f) / h;
      const float t = 1.08f - (static_cast<float>(y) + 0.5f) / h * 1.16f + 0.1f * bend * bend +
                      0.03f * Jitter(x, y, 2);
      const float alpha = 0.25f + 0.25f * static_cast<float>((x + 2 * y) % 4);
      Store(alpha, s, t, 0.5f, map.row<Pixel>(y) + x);
    }
  }
}

template <class Pixel>
void FillInput(World& input) {
  for (A_long y = 0; y < input.height(); ++y) {
    for (A_long x = 0; x < input.width(); ++x) {
      const float fx = static_cast<float>(x) / static_cast<float>(input.width());
      const float fy = static_cast<float>(y) / static_cast<float>(input.height());
      Store(0.5f + 0.5f * fx * fy, fx, fy, 0.5f * (fx + fy) + 0.1f * Jitter(x, y, 3),
            input.row<Pixel>(y) + x);
    }
  }
}

// One non-finite value per poisoned pixel, never two, so that no output mixes two NaNs: which of
// two NaN operands an operation keeps is the compiler's choice of operand order.
void PoisonMap(World& map) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  for (A_long y = 0; y < map.height(); ++y) {
    for (A_long x = 0; x < map.width(); ++x) {
      PF_PixelFloat& p = map.row<PF_PixelFloat>(y)[x];
      switch ((x + 3 * y) % 7) {
        case 0:
          p.red = nan;
          break;
        case 1:
          p.green = infinity;
          break;
        case 2:
          p.red = -infinity;
          break;
        case 3:
          p.alpha = nan;  // NaN colours under premultiply
          break;
        case 4:
          p.green = nan;
          break;
        default:
          break;
      }
    }
  }
}

// A quiet NaN with a payload and sign of its own for each (x, y, salt).
float QuietNaN(A_long x, A_long y, A_long salt) {
  const auto hash = static_cast<std::uint32_t>((x * 73 + y * 151 + salt * 37) * 2654435761u);
  const std::uint32_t bits = 0x7fc00000u | (hash & 0x803fffffu);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// NaNs in one channel of every fifth input pixel, the channel turning from pixel to pixel, so that
// taps meet NaNs of different payloads together; and NaN alphas at every sixth map pixel, which
// premultiply meets together with the filtered NaNs. The positions stay finite: no NaN is made
// anew.
void PoisonWithPayloads(World& map, World& input) {
  for (A_long y = 0; y < input.height(); ++y) {
    for (A_long x = 0; x < input.width(); ++x) {
      if ((x + 2 * y) % 5 != 0) continue;
      float* channels = &input.row<PF_PixelFloat>(y)[x].alpha;
      channels[(x + y) % 4] = QuietNaN(x, y, 4);
    }
  }
  for (A_long y = 0; y < map.height(); ++y) {
    for (A_long x = 0; x < map.width(); ++x) {
      if ((x + y) % 6 == 0) map.row<PF_PixelFloat>(y)[x].alpha = QuietNaN(x, y, 5);
    }
  }
}

template <class Pixel>
void Fill(World& map, World& input) {
  FillMap<Pixel>(map);
  FillInput<Pixel>(input);
}

std::string DepthName(Depth depth) {
  switch (depth) {
    case Depth::k8:
      return "Int8";
    case Depth::k16:
      return "Int16";
    case Depth::k32:
      return "Float";
  }
  return "";
}

Scene Blank(Depth depth) {
  EffectSettings blank;
  blank.mode = kModeCreateBlank;
  return Scene{DepthName(depth) + "_CreateBlank", depth, blank.params()};
}

Scene Distort(Depth depth, A_long filter, A_long offset, A_long premultiply,
              bool non_finite_map = false, bool nan_input = false) {
  static const char* const kFilterNames[] = {"", "Nearest", "Bilinear", "Bicubic", "Lanczos6"};
  Scene scene{DepthName(depth) + "_" + kFilterNames[filter] +
                  (offset == kHalfPixel ? "_HalfPixel" : "_NoOffset") +
                  (premultiply ? "_Premultiplied" : "_Straight") +
                  (non_finite_map ? "_NonFinite" : "") + (nan_input ? "_NaNPayloads" : ""),
              depth,
              {},
              non_finite_map,
              nan_input};
  scene.params = EffectSettings{kModeDistort, filter, offset, premultiply}.params();
  return scene;
}

}  // namespace

std::vector<Scene> AllScenes() {
  std::vector<Scene> scenes;
  for (Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
    scenes.push_back(Blank(depth));
    // The integer paths always filter bilinearly: one filter value stands for all four there.
    const A_long first_filter = depth == Depth::k32 ? kNearest : kBilinear;
    const A_long last_filter = depth == Depth::k32 ? kLanczos6 : kBilinear;
    for (A_long filter = first_filter; filter <= last_filter; ++filter) {
      for (A_long offset : {kHalfPixel, kNoOffset}) {
        for (A_long premultiply : {0, 1}) {
          scenes.push_back(Distort(depth, filter, offset, premultiply));
        }
      }
    }
  }
  for (A_long filter = kNearest; filter <= kLanczos6; ++filter) {
    for (A_long premultiply : {0, 1}) {
      scenes.push_back(Distort(Depth::k32, filter, kHalfPixel, premultiply, true));
      scenes.push_back(Distort(Depth::k32, filter, kHalfPixel, premultiply, false, true));
    }
  }
  return scenes;
}

std::vector<std::uint8_t> Render(headless::Host& host, const Scene& scene) {
  World map(kMapWidth, kMapHeight, scene.depth, kMapRowPadding);
  World input(kInputWidth, kInputHeight, scene.depth, kInputRowPadding);
  switch (scene.depth) {
    case Depth::k8:
      Fill<PF_Pixel>(map, input);
      break;
    case Depth::k16:
      Fill<PF_Pixel16>(map, input);
      break;
    case Depth::k32:
      Fill<PF_PixelFloat>(map, input);
      if (scene.non_finite_map) PoisonMap(map);
      if (scene.nan_input) PoisonWithPayloads(map, input);
      break;
  }

  const headless::FrameResult result = host.RenderFrame(scene.params, map, &input);
  if (result.err() != PF_Err_NONE || !result.output) {
    throw std::runtime_error(scene.name + ": the frame failed with error " +
                             std::to_string(result.err()));
  }
  const World& output = *result.output;
  const std::size_t row_bytes = static_cast<std::size_t>(output.width()) * PixelSize(scene.depth);
  std::vector<std::uint8_t> pixels;
  for (A_long y = 0; y < output.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint8_t*>(output.row<char>(y));
    pixels.insert(pixels.end(), row, row + row_bytes);
  }
  return pixels;
}

}  // namespace pixel_scenes
