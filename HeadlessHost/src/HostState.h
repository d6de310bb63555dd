// What one host shares among all its commands and frames in flight.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "HandleTable.h"
#include "ModuleWorlds.h"
#include "ParamStore.h"
#include "ServiceLedger.h"
#include "ServiceTables.h"
#include "WorkerPool.h"
#include "headless/PixelRecycler.h"

namespace headless {

struct HostState {
  explicit HostState(int iterate_threads) : pool(std::make_unique<WorkerPool>(iterate_threads)) {}

  ServiceLedger ledger;
  HandleTable handles;
  ModuleWorlds module_worlds;
  ParamStore params;
  std::unique_ptr<WorkerPool> pool;
  // Output worlds' memory, kept between frames.
  std::shared_ptr<PixelRecycler> output_memory = std::make_shared<PixelRecycler>();
  // Set by single-threaded callers between frames; read by the iterate workers.
  std::function<void(A_long done, A_long total)> progress;
  std::atomic<long> param_checkouts_outstanding{0};
  ServiceTables tables;
};

}  // namespace headless
