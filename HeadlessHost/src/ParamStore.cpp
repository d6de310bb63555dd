/*
 * Holds the effect's parameter definitions in two parallel lists: `defs_`, which UI updates and
 * SetValue change, and `declared_`, which keeps them as they were added. FrameDefs combines the
 * two, taking names and flags from the first and values from the second. ValueField decides which
 * parameter types have a value at all. The methods defined here that touch the lists hold the
 * mutex while they do.
 */
#include "ParamStore.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace headless {
namespace {

PF_ParamDef HostLayerParam() {
  PF_ParamDef def{};
  def.param_type = PF_Param_LAYER;
  return def;
}

// The value of the definition at `index`, or the exceptions Host::SetParamValue documents.
const PF_ParamValue& ValueAt(const std::vector<PF_ParamDef>& defs, PF_ParamIndex index) {
  if (index < 0 || index >= static_cast<PF_ParamIndex>(defs.size())) {
    throw std::out_of_range("no parameter " + std::to_string(index) + ": the effect has " +
                            std::to_string(defs.size()) + " counting the host's layer");
  }
  const PF_ParamValue* field = ValueField(defs[static_cast<std::size_t>(index)]);
  if (!field) {
    throw std::invalid_argument("parameter " + std::to_string(index) +
                                " holds no value: it is a layer or has no value of its own");
  }
  return *field;
}

// Casting const away is sound because `defs` itself is not const here.
PF_ParamValue& ValueAt(std::vector<PF_ParamDef>& defs, PF_ParamIndex index) {
  return const_cast<PF_ParamValue&>(ValueAt(std::as_const(defs), index));
}

}  // namespace

PF_ParamValue* ValueField(PF_ParamDef& def) {
  // A type added here becomes settable through SetValue and is also reset and overridden in
  // FrameDefs.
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

const PF_ParamValue* ValueField(const PF_ParamDef& def) {
  return ValueField(const_cast<PF_ParamDef&>(def));
}

// `declared_` copies `defs_`, which relies on `defs_` being declared first in the class.
ParamStore::ParamStore() : defs_{HostLayerParam()}, declared_{defs_} {}

void ParamStore::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  defs_.assign(1, HostLayerParam());
  declared_ = defs_;
}

PF_Err ParamStore::Add(PF_ParamIndex index, const PF_ParamDef& def) {
  std::lock_guard<std::mutex> lock(mutex_);
  // With only the host's layer present the size is 1, so -1 and 1 are accepted while 0 and 2 are
  // refused.
  if (index != -1 && index != static_cast<PF_ParamIndex>(defs_.size())) {
    return PF_Err_INVALID_INDEX;
  }
  // Both lists grow together, so an index means the same parameter in each; FrameDefs depends on
  // that.
  defs_.push_back(def);
  declared_.push_back(def);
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
  // The incoming name may fill the whole array, so the last byte is forced to end it.
  kept.name_do_not_use_directly[sizeof kept.name_do_not_use_directly - 1] = '\0';
  return PF_Err_NONE;
}

void ParamStore::SetValue(PF_ParamIndex index, A_long value) {
  std::lock_guard<std::mutex> lock(mutex_);
  ValueAt(defs_, index) = value;
}

A_long ParamStore::Value(PF_ParamIndex index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ValueAt(defs_, index);
}

std::vector<PF_ParamDef> ParamStore::FrameDefs(const FrameParams& values) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<PF_ParamDef> defs = defs_;
  // Values given to SetValue do not reach a frame: a popup declared as 1 and later set to 3 is 1
  // here, unless `values` names it.
  for (std::size_t index = 0; index < defs.size(); ++index) {
    if (PF_ParamValue* field = ValueField(defs[index])) {
      *field = *ValueField(declared_[index]);
    }
  }
  for (const auto& [index, value] : values) {
    // Entries that do not fit are skipped silently, where SetValue would throw.
    if (index >= 0 && index < static_cast<PF_ParamIndex>(defs.size())) {
      if (PF_ParamValue* field = ValueField(defs[static_cast<std::size_t>(index)])) {
        *field = value;
      }
    }
  }
  return defs;
}

std::vector<PF_ParamDef> ParamStore::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return defs_;
}

}  // namespace headless
