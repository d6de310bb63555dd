#include "WorkerPool.h"

#include <algorithm>
#include <atomic>

namespace headless {

struct WorkerPool::Batch {
  A_long count;
  A_long chunk;
  const std::function<void(A_long, A_long)>& body;
  std::atomic<A_long> next{0};
  int helpers = 0;  // workers inside Drain; guarded by the pool's mutex
};

WorkerPool::WorkerPool(int threads) {
  if (threads < 1) {
    threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  }
  workers_.reserve(static_cast<std::size_t>(threads - 1));
  for (int i = 1; i < threads; ++i) {
    workers_.emplace_back([this] { WorkerLoop(); });
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& worker : workers_) {
    worker.join();
  }
}

void WorkerPool::Run(A_long count, A_long chunk, const std::function<void(A_long, A_long)>& body) {
  Batch batch{count, std::max<A_long>(chunk, 1), body};
  if (workers_.empty() || count <= batch.chunk) {
    Drain(batch);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open_.push_back(&batch);
  }
  work_ready_.notify_all();
  Drain(batch);
  // Every chunk is claimed now; wait for the workers still finishing theirs. Once the batch is out
  // of the queue and no helper is inside, nobody can reach it any more.
  std::unique_lock<std::mutex> lock(mutex_);
  const auto queued = std::find(open_.begin(), open_.end(), &batch);
  if (queued != open_.end()) {
    open_.erase(queued);
  }
  helper_left_.wait(lock, [&batch] { return batch.helpers == 0; });
}

void WorkerPool::Drain(Batch& batch) {
  for (;;) {
    const A_long begin = batch.next.fetch_add(batch.chunk, std::memory_order_relaxed);
    if (begin >= batch.count) {
      return;
    }
    // Compared by difference, so that the last chunk of a huge count cannot overflow.
    batch.body(begin, batch.count - begin <= batch.chunk ? batch.count : begin + batch.chunk);
  }
}

void WorkerPool::WorkerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stopping_ || !open_.empty(); });
    if (stopping_) {
      return;
    }
    Batch* batch = open_.front();
    ++batch->helpers;
    lock.unlock();
    Drain(*batch);
    lock.lock();
    // This helper found the batch exhausted: take it out of the queue so nobody else waits on it.
    const auto queued = std::find(open_.begin(), open_.end(), batch);
    if (queued != open_.end()) {
      open_.erase(queued);
    }
    if (--batch->helpers == 0) {
      helper_left_.notify_all();
    }
  }
}

}  // namespace headless
