// The host's parameter set for the loaded effect: index 0 is the host's own layer parameter (the
// layer the effect is applied to), the rest are what PARAMS_SETUP added, in order.
// Writes from services and reads of snapshots may come from several threads at once.
#pragma once

#include <mutex>
#include <vector>

#include "AE_Effect.h"
#include "headless/Host.h"

namespace headless {

// The value of a popup, checkbox or button definition; null for types without one.
PF_ParamValue* ValueField(PF_ParamDef& def);
const PF_ParamValue* ValueField(const PF_ParamDef& def);

class ParamStore {
 public:
  ParamStore();

  // Back to the host's layer parameter alone, as before the effect declares its own.
  void Clear();
  // `index` -1 appends; so does the next free index. Anything else is refused.
  PF_Err Add(PF_ParamIndex index, const PF_ParamDef& def);
  // Keeps the definition's UI flags and name, as the host shows them.
  PF_Err UpdateUI(PF_ParamIndex index, const PF_ParamDef& def);
  // Both throw std::out_of_range or std::invalid_argument with a message for the caller.
  void SetValue(PF_ParamIndex index, A_long value);
  A_long Value(PF_ParamIndex index) const;

  // The parameter set as one frame sees it: every value as the effect declared it, then those of
  // `values` that the set can hold; the set itself is left as it is.
  std::vector<PF_ParamDef> FrameDefs(const FrameParams& values) const;

  std::vector<PF_ParamDef> Snapshot() const;
  // For the host's single-threaded callers only.
  const std::vector<PF_ParamDef>& defs() const { return defs_; }

 private:
  mutable std::mutex mutex_;
  std::vector<PF_ParamDef> defs_;
  std::vector<PF_ParamDef> declared_;  // as PARAMS_SETUP added them
};

}  // namespace headless
