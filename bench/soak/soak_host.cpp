// Soak run of the effect module through the headless host: many small frames of every depth,
// filter and mode, several in flight at once, with resident memory reported at checkpoints.
// Fails when a frame fails, when suites or handles are left behind, or when resident memory
// keeps growing after the first checkpoint.
//
//   soak_host [frames] [threads]     (defaults: 10000 frames on 4 threads)
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Pelliwog_Parameters.h"
#include "ResidentMemory.h"
#include "headless/Host.h"
#include "headless/World.h"

namespace {

using headless::Depth;
using headless::World;

const A_long kWidth = 64, kHeight = 48;
const int kCheckpoints = 10;
// Allocator arenas settle during the first checkpoint; later growth beyond this is a leak.
const long kAllowedGrowthKib = 4096;
const Depth kDepths[] = {Depth::k8, Depth::k16, Depth::k32};

// An identity ST map with a slight swirl, and an input whose pixels differ everywhere.
void FillFloat(World& world, bool is_map, int x, int y, float* channels) {
  const float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(world.width());
  const float t = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(world.height());
  if (is_map) {
    channels[0] = 1.0f;
    channels[1] = s + 0.02f * (t - 0.5f);
    channels[2] = t - 0.02f * (s - 0.5f);
    channels[3] = 0.0f;
  } else {
    channels[0] = 0.5f + 0.5f * s;
    channels[1] = s;
    channels[2] = t;
    channels[3] = s * t;
  }
}

std::unique_ptr<World> MakeWorld(Depth depth, bool is_map) {
  auto world = std::make_unique<World>(kWidth, kHeight, depth, 16);
  for (A_long y = 0; y < kHeight; ++y) {
    for (A_long x = 0; x < kWidth; ++x) {
      float c[4];
      FillFloat(*world, is_map, x, y, c);
      switch (depth) {
        case Depth::k8:
          world->row<PF_Pixel>(y)[x] =
              PF_Pixel{static_cast<A_u_char>(c[0] * 255.0f), static_cast<A_u_char>(c[1] * 255.0f),
                       static_cast<A_u_char>(c[2] * 255.0f), static_cast<A_u_char>(c[3] * 255.0f)};
          break;
        case Depth::k16:
          world->row<PF_Pixel16>(y)[x] = PF_Pixel16{
              static_cast<A_u_short>(c[0] * 32768.0f), static_cast<A_u_short>(c[1] * 32768.0f),
              static_cast<A_u_short>(c[2] * 32768.0f), static_cast<A_u_short>(c[3] * 32768.0f)};
          break;
        case Depth::k32:
          world->row<PF_PixelFloat>(y)[x] = PF_PixelFloat{c[0], c[1], c[2], c[3]};
          break;
      }
    }
  }
  return world;
}

// Frame n's settings: depth, mode, filter, offset and premultiply all cycle at different rates.
headless::FrameParams ParamsFor(int n) {
  return {{PARAM_MODE, n % 7 == 6 ? MODE_CREATE_BLANK : MODE_DISTORT},
          {PARAM_FILTER, kFilterChoices[(n / 3) % kFilterPopup.num_choices].value},
          {PARAM_OFFSET, kOffsetChoices[(n / 12) % kOffsetPopup.num_choices].value},
          {PARAM_PREMULTIPLY, (n / 24) % 2}};
}

int ParseCount(const char* text, const char* what) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 1 || value > 100000000) {
    std::fprintf(stderr, "soak_host: %s must be a whole number from 1 to 100000000, not \"%s\"\n",
                 what, text);
    std::exit(2);
  }
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? ParseCount(argv[1], "frames") : 10000;
  const int threads = argc > 2 ? ParseCount(argv[2], "threads") : 4;

  std::string error;
  // One iterate worker per frame: the frames themselves keep the cores busy.
  auto host = headless::Host::Load(PELLIWOG_MODULE_PATH, &error, headless::Host::Options{1});
  if (!host || host->GlobalSetup() != PF_Err_NONE || host->ParamsSetup() != PF_Err_NONE) {
    std::fprintf(stderr, "soak_host: cannot prepare %s: %s\n", PELLIWOG_MODULE_PATH, error.c_str());
    return 1;
  }
  std::unique_ptr<World> maps[3], inputs[3];
  for (int d = 0; d < 3; ++d) {
    maps[d] = MakeWorld(kDepths[d], true);
    inputs[d] = MakeWorld(kDepths[d], false);
  }

  // Frames go out in checkpoints: within one, `threads` workers keep that many frames in flight;
  // between two, all are idle, so the host's counters can be checked and its call log (kept for
  // tests, it grows with every call) emptied.
  const int per_checkpoint = std::max(1, frames / kCheckpoints);
  std::atomic<int> failed{0};
  long first_rss = -1;
  int status = 0;
  std::printf("%d frames of %dx%d on %d threads\n", frames, kWidth, kHeight, threads);
  std::printf("%10s %12s %12s\n", "frames", "VmHWM KiB", "VmRSS KiB");
  for (int begin = 0; begin < frames; begin += per_checkpoint) {
    const int end = std::min(frames, begin + per_checkpoint);
    std::atomic<int> next{begin};
    auto worker = [&] {
      for (int n = next++; n < end; n = next++) {
        const int d = n % 3;
        const headless::FrameResult result =
            host->RenderFrame(ParamsFor(n), *maps[d], inputs[d].get());
        if (result.err() != PF_Err_NONE && failed++ == 0) {
          std::fprintf(stderr, "soak_host: frame %d failed with %d\n", n, result.err());
        }
      }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& thread : pool) thread.join();

    if (host->SuitesAcquired() != host->SuitesReleased() || host->LiveHandles() != 0) {
      std::fprintf(stderr, "soak_host: %d suites acquired, %d released, %ld handles live\n",
                   host->SuitesAcquired(), host->SuitesReleased(), host->LiveHandles());
      status = 1;
    }
    host->ResetCounts();
    const ResidentMemory memory = ReadResidentMemory();
    if (first_rss < 0) first_rss = memory.current_kib;
    std::printf("%10d %12ld %12ld\n", end, memory.peak_kib, memory.current_kib);
    std::fflush(stdout);
  }

  const ResidentMemory last = ReadResidentMemory();
  if (failed > 0) {
    std::fprintf(stderr, "soak_host: %d frames failed\n", failed.load());
    status = 1;
  }
  const long growth = last.current_kib - first_rss;
  std::printf("resident memory after the first checkpoint: %ld KiB, at the end: %ld KiB (%+ld)\n",
              first_rss, last.current_kib, growth);
  if (growth > kAllowedGrowthKib) {
    std::fprintf(stderr, "soak_host: resident memory grew by %ld KiB\n", growth);
    status = 1;
  }
  return status;
}
