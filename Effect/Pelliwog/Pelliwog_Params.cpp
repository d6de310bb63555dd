// Parameter setup and the greying of the distortion parameters outside Distort mode.
#include <cstring>

#include "AEFX_SuiteScoper.h"
#include "AE_EffectSuites.h"
#include "Pelliwog.h"
#include "Pelliwog_ParamName.h"
#include "Pelliwog_Parameters.h"
#include "Pelliwog_Strings.h"

namespace {

const char kPremultiplyLabel[] = "Premultiply";

// A zeroed definition with the fields every parameter shares; the name is cut to fit the host's
// 31 characters, which none of ours reaches.
PF_ParamDef NewDef(PF_ParamIndex id, PF_ParamType type, const char* name) {
  PF_ParamDef def;
  std::memset(&def, 0, sizeof def);
  def.uu.id = id;
  def.param_type = type;
  std::strncpy(ParamName(def), name, PF_MAX_EFFECT_PARAM_NAME_LEN);
  def.flags = PF_ParamFlag_SUPERVISE;
  return def;
}

// The choices text is the string table's join of the popup's choice texts (Pelliwog_Strings.cpp),
// so it names exactly the popup's choices.
PF_ParamDef PopupDef(const PopupParam& popup, int name_str, int choices_str) {
  PF_ParamDef def = NewDef(popup.index, PF_Param_POPUP, GetStringPtr(name_str));
  def.u.pd.value = popup.dephault;
  def.u.pd.dephault = static_cast<A_short>(popup.dephault);
  def.u.pd.u.namesptr = GetStringPtr(choices_str);
  def.u.pd.num_choices = static_cast<A_short>(popup.num_choices);
  return def;
}

PF_ParamDef LayerDef(PF_ParamIndex id) {
  PF_ParamDef def = NewDef(id, PF_Param_LAYER, GetStringPtr(STR_INPUT_LAYER_NAME));
  def.u.ld.dephault = PF_LayerDefault_NONE;
  return def;
}

// Only the label shows beside the box: the checkbox's name is empty.
PF_ParamDef CheckboxDef(PF_ParamIndex id) {
  PF_ParamDef def = NewDef(id, PF_Param_CHECKBOX, "");
  def.u.bd.value = 0;
  def.u.bd.dephault = 0;
  def.u.bd.u.nameptr = kPremultiplyLabel;
  return def;
}

PF_ParamDef ButtonDef(PF_ParamIndex id) {
  PF_ParamDef def = NewDef(id, PF_Param_BUTTON, GetStringPtr(STR_HELP_NAME));
  def.u.button_d.value = 0;
  def.u.button_d.u.namesptr = GetStringPtr(STR_HELP_LABEL);
  return def;
}

}  // namespace

PF_Err OnParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef*[], PF_LayerDef*) {
  // In index order: the host appends each definition (index -1) after the previous one.
  PF_ParamDef defs[] = {
      PopupDef(kModePopup, STR_MODE_NAME, STR_MODE_CHOICES),
      LayerDef(PARAM_INPUT_LAYER),
      PopupDef(kFilterPopup, STR_FILTER_NAME, STR_FILTER_CHOICES),
      PopupDef(kOffsetPopup, STR_OFFSET_NAME, STR_OFFSET_CHOICES),
      CheckboxDef(PARAM_PREMULTIPLY),
      ButtonDef(PARAM_HELP),
  };
  for (PF_ParamDef& def : defs) {
    const PF_Err err = in_data->inter.add_param(in_data->effect_ref, -1, &def);
    if (err) {
      return err;
    }
  }
  out_data->num_params = PARAM_COUNT;
  return PF_Err_NONE;
}

PF_Err OnUpdateParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                        PF_LayerDef*) {
  const bool distort = params[PARAM_MODE]->u.pd.value == MODE_DISTORT;
  AEFX_SuiteScoper<PF_ParamUtilsSuite3> param_utils(in_data, kPFParamUtilsSuite,
                                                    kPFParamUtilsSuiteVersion3, out_data);
  PF_Err err = PF_Err_NONE;
  for (PF_ParamIndex index = PARAM_INPUT_LAYER; index <= PARAM_PREMULTIPLY && !err; ++index) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    err = in_data->inter.checkout_param(in_data->effect_ref, index, in_data->current_time,
                                        in_data->time_step, in_data->time_scale, &def);
    if (!err) {
      if (index == PARAM_INPUT_LAYER) {
        in_data->utils->ansi.strcpy(ParamName(def), GetStringPtr(STR_INPUT_LAYER_NAME));
      }
      if (distort) {
        def.ui_flags &= ~PF_PUI_DISABLED;
      } else {
        def.ui_flags |= PF_PUI_DISABLED;
      }
      err = param_utils->PF_UpdateParamUI(in_data->effect_ref, index, &def);
    }
    // A definition the host refused to update stays checked out.
    if (!err) {
      err = in_data->inter.checkin_param(in_data->effect_ref, &def);
    }
  }
  return err;
}
