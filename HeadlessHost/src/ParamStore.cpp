#include "ParamStore.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace headless {
namespace {

// Where the effect keeps the values that make up a frame.
constexpr PF_ParamIndex kModeIndex = 1;
constexpr PF_ParamIndex kFilterIndex = 3;
constexpr PF_ParamIndex kOffsetIndex = 4;
constexpr PF_ParamIndex kPremultiplyIndex = 5;

PF_ParamDef HostLayerParam() {
  PF_ParamDef def{};
  def.param_type = PF_Param_LAYER;
  return def;
}

void ReadIfPresent(const std::vector<PF_ParamDef>& params, PF_ParamIndex index, A_long* value) {
  if (index < static_cast<PF_ParamIndex>(params.size())) {
    PF_ParamDef def = params[static_cast<std::size_t>(index)];
    if (const PF_ParamValue* field = ValueField(def)) {
      *value = *field;
    }
  }
}

void SetIfPresent(std::vector<PF_ParamDef>& params, PF_ParamIndex index, A_long value) {
  if (index < static_cast<PF_ParamIndex>(params.size())) {
    if (PF_ParamValue* field = ValueField(params[static_cast<std::size_t>(index)])) {
      *field = value;
    }
  }
}

}  // namespace

PF_ParamValue* ValueField(PF_ParamDef& def) {
  switch (def.param_type) {
    case PF_Param_POPUP:
      return &def.u.pd.value;
    case PF_Param_CHECKBOX:
      return &def.u.bd.value;
    case PF_Param_BUTTON:
      return &def.u.button_d.value;
    default:
      return nullptr;
  }
}

void ApplyFrameParams(const FrameParams& values, std::vector<PF_ParamDef>& params) {
  SetIfPresent(params, kModeIndex, values.mode);
  SetIfPresent(params, kFilterIndex, values.filter);
  SetIfPresent(params, kOffsetIndex, values.offset);
  SetIfPresent(params, kPremultiplyIndex, values.premultiply);
}

FrameParams ReadFrameParams(const std::vector<PF_ParamDef>& params) {
  FrameParams values;
  ReadIfPresent(params, kModeIndex, &values.mode);
  ReadIfPresent(params, kFilterIndex, &values.filter);
  ReadIfPresent(params, kOffsetIndex, &values.offset);
  ReadIfPresent(params, kPremultiplyIndex, &values.premultiply);
  return values;
}

ParamStore::ParamStore() : defs_{HostLayerParam()} {}

void ParamStore::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  defs_.assign(1, HostLayerParam());
}

PF_Err ParamStore::Add(PF_ParamIndex index, const PF_ParamDef& def) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index != -1 && index != static_cast<PF_ParamIndex>(defs_.size())) {
    return PF_Err_INVALID_INDEX;
  }
  defs_.push_back(def);
  return PF_Err_NONE;
}

PF_Err ParamStore::UpdateUI(PF_ParamIndex index, const PF_ParamDef& def) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<PF_ParamIndex>(defs_.size())) {
    return PF_Err_INVALID_INDEX;
  }
  PF_ParamDef& kept = defs_[static_cast<std::size_t>(index)];
  kept.ui_flags = def.ui_flags;
  std::memcpy(kept.name_do_not_use_directly, def.name_do_not_use_directly,
              sizeof kept.name_do_not_use_directly);
  kept.name_do_not_use_directly[sizeof kept.name_do_not_use_directly - 1] = '\0';
  return PF_Err_NONE;
}

void ParamStore::SetValue(PF_ParamIndex index, A_long value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<PF_ParamIndex>(defs_.size())) {
    throw std::out_of_range("no parameter " + std::to_string(index) + ": the effect has " +
                            std::to_string(defs_.size()) + " counting the host's layer");
  }
  PF_ParamValue* field = ValueField(defs_[static_cast<std::size_t>(index)]);
  if (!field) {
    throw std::invalid_argument("parameter " + std::to_string(index) +
                                " holds no value: it is a layer or has no value of its own");
  }
  *field = value;
}

std::vector<PF_ParamDef> ParamStore::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return defs_;
}

}  // namespace headless
