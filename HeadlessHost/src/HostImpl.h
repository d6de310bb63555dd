// The host's inside: the loaded module, the shared state, and the records of each thread's last
// command.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "CommandContext.h"
#include "HostState.h"
#include "headless/Host.h"

namespace headless {

struct Host::Impl {
  explicit Impl(const Options& options) : state(options.iterate_threads) {}

  // Sends `cmd` to the module within `command`, from records fresh unless kept. `extent` is the
  // layer size the records announce (none outside rendering).
  enum class OutRecord { kGiven, kNull };
  PF_Err Dispatch(CommandContext& command, PF_Cmd cmd, PF_LayerDef* output, void* extra,
                  const PF_LRect& extent, OutRecord out_record = OutRecord::kGiven);
  FrameTrace RunFrame(const FrameSetup& setup);

  // Fresh input records for a command of `command` announcing `extent`.
  PF_InData FreshInData(CommandContext& command, const PF_LRect& extent);

  struct Records {
    PF_InData in{};
    PF_OutData out{};
  };
  // Created fresh for a thread's first use, so that they can be preset before its first command.
  Records& RecordsOfThisThread();

  // Declared first, so that the module is unloaded only after everything else is gone.
  std::unique_ptr<Module> module;
  HostState state;
  std::atomic<bool> keep_records{false};
  bool global_setup_sent = false;
  std::mutex records_mutex;
  std::map<std::thread::id, Records> records;  // map nodes stay put as threads are added
};

}  // namespace headless
