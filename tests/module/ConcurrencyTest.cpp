// Frames rendered at once on several threads, each spread over several iterate workers, come
// out exactly as frames rendered alone.
#include <memory>
#include <thread>
#include <vector>

#include "ModuleTest.h"
#include "TestWorlds.h"

namespace {

using headless::Depth;
using headless::World;

// Each thread works through a single Job, so its worlds are shared between that thread's frames
// but not with another thread. The job owns the map, the input and the expected pixels.
struct Job {
  Depth depth;
  EffectSettings settings;
  std::unique_ptr<World> map;
  std::unique_ptr<World> input;
  std::unique_ptr<World> expected;
};

Job MakeJob(Depth depth, EffectSettings settings) {
  // The input is 80 by 40 while the map is 64 by 48, so mixing up the two sizes would change the
  // picture.
  Job job{depth, settings, MakeLensMap(64, 48, depth), MakeSelfIdentifyingInput(80, 40, depth),
          nullptr};
  RenderInfo info{};
  info.map_world = job.map->get();
  info.input_world = job.input->get();
  info.mode = settings.mode;
  info.filter = settings.filter;
  info.offset = settings.offset;
  info.premultiply = static_cast<A_u_char>(settings.premultiply);
  // The reference comes from the same settings and worlds, and is computed before a thread exists.
  job.expected = RenderReference(info, depth);
  return job;
}

TEST(Concurrency, FramesOnSeveralThreadsMatchFramesRenderedAlone) {
  headless::Host::Options options;
  options.iterate_threads = 4;
  auto host = LoadModule(options);
  ASSERT_TRUE(host);
  ASSERT_NO_FATAL_FAILURE(PrepareForFrames(*host));
  std::vector<Job> jobs;
  jobs.push_back(MakeJob(Depth::k8, {kModeDistort, 2, 1, 1}));
  jobs.push_back(MakeJob(Depth::k16, {kModeDistort, 2, 2, 0}));
  jobs.push_back(MakeJob(Depth::k32, {kModeDistort, 4, 1, 1}));
  jobs.push_back(MakeJob(Depth::k32, {kModeCreateBlank, 2, 1, 0}));

  const int kFramesPerThread = 6;
  // Each thread gets its own inner vector because vector<bool> packs its elements into shared
  // words: two threads writing neighbouring elements of one vector would race.
  std::vector<std::vector<bool>> matched(jobs.size(), std::vector<bool>(kFramesPerThread));
  std::vector<std::thread> threads;
  for (size_t t = 0; t < jobs.size(); ++t) {
    // The index is captured by value since the loop goes on changing it; the rest can be captured
    // by reference because the threads are joined before this function ends.
    threads.emplace_back([&, t] {
      for (int frame = 0; frame < kFramesPerThread; ++frame) {
        Job& job = jobs[t];
        const headless::FrameResult result =
            host->RenderFrame(job.settings.params(), *job.map, job.input.get());
        matched[t][frame] = result.err() == PF_Err_NONE && result.output &&
                            result.output->SamePixels(*job.expected);
      }
    });
  }
  // Joining first makes the results and the host's counters below final.
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (size_t t = 0; t < jobs.size(); ++t) {
    for (int frame = 0; frame < kFramesPerThread; ++frame) {
      EXPECT_TRUE(matched[t][frame]) << "thread " << t << ", frame " << frame;
    }
  }
  EXPECT_EQ(host->LiveHandles(), 0);
  EXPECT_EQ(host->SuitesAcquired(), host->SuitesReleased());
  EXPECT_TRUE(host->ForbiddenCalls().empty());
}

}  // namespace
