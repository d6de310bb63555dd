// A host loaded with the probe module, and the means for a test to play the module's part.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "AE_EffectCB.h"
#include "AE_EffectCBSuites.h"
#include "AE_EffectSuites.h"
#include "ProbeModule.h"
#include "headless/Host.h"

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { Load(headless::Host::Options{}); }

  // Replaces the host with a fresh one; the handler stays installed.
  void Load(headless::Host::Options options);
  headless::Host& host() { return *host_; }

  // Makes `handler` answer every command the host sends from now on.
  void OnCommand(probe::Handler handler) { handler_ = std::move(handler); }
  // Runs `body` as the module's code inside one command, with that command's records.
  PF_Err AsModule(const std::function<PF_Err(PF_InData& in, PF_OutData& out)>& body);
  // Declares parameters laid out as the effect lays them out: Mode, Input Layer, Filter, Offset
  // and Premultiply after the host's layer, so that frame values land where the effect reads them.
  void DeclareEffectParams();

 private:
  probe::Handler handler_;  // outlives the host, which may still call it when it closes
  std::unique_ptr<headless::Host> host_;
};

// A suite the module acquires, or null when the host refuses it.
template <class Suite>
const Suite* AcquireSuite(const PF_InData& in, const char* name, int32_t version) {
  const void* table = nullptr;
  if (in.pica_basicP->AcquireSuite(name, version, &table) != 0) {
    return nullptr;
  }
  return static_cast<const Suite*>(table);
}
