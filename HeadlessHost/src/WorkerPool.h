// A fixed set of worker threads, created once and reused by every batch, so that no frame pays
// for thread creation. The calling thread works on its own batch too, so `threads` counts it:
// a pool of one runs everything inline. Several threads may run batches at once; idle workers
// help whichever batch is open.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "A.h"

namespace headless {

class WorkerPool {
 public:
  // `threads` < 1 means one per core.
  explicit WorkerPool(int threads);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool();

  int threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Calls `body(begin, end)` for consecutive chunks of at most `chunk` items covering [0, count),
  // each chunk exactly once, and returns when all have finished.
  void Run(A_long count, A_long chunk, const std::function<void(A_long, A_long)>& body);

 private:
  struct Batch;
  static void Drain(Batch& batch);
  void WorkerLoop();

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable helper_left_;
  std::deque<Batch*> open_;  // batches that may still have unclaimed chunks
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace headless
