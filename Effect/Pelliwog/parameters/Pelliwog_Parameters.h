// The effect's parameters, declared once: their indices, and for each popup its values in the order
// of its choices, the text the host shows for each, and the value it starts at. The module declares
// its parameters and its string table's choice texts from here; the pixel functions, the
// command-line tool and the benchmarks read the same names.
//
// Saved projects store the parameter ids, which equal the indices, and the popup values: neither
// may ever change. A popup's values count from 1 in the order of its choices, so a new choice goes
// at the end of its popup's table.
//
// Plain C++17 with no includes: the module, the kernels, the tool and the tests read it on every
// compiler that builds them.
#pragma once

// Parameter indices; the ids given to the host equal them. A new filter is a new line in
// kFilterChoices (and its value here) and a new case in the float pixel function.
enum {
  PARAM_MAP = 0,  // the layer the effect is applied to, supplied by the host
  PARAM_MODE,
  PARAM_INPUT_LAYER,
  PARAM_FILTER,
  PARAM_OFFSET,
  PARAM_PREMULTIPLY,
  PARAM_HELP,
  PARAM_COUNT
};

// Popup values.
enum { MODE_DISTORT = 1, MODE_CREATE_BLANK };
enum { FILTER_NEAREST = 1, FILTER_BILINEAR, FILTER_BICUBIC, FILTER_LANCZOS6 };
enum { OFFSET_HALF_PIXEL = 1, OFFSET_NONE };

// One choice of a popup: the value the parameter holds when it is chosen, the short name that
// the command line (--filter lanczos6) and the benchmarks call it by, and the text the host's
// popup shows for it. The host shows the text as it is: trailing blanks are part of it.
struct PopupChoice {
  int value;
  const char* name;
  const char* text;
};

// A popup parameter: its index, its choices in the popup's order, and its default.
struct PopupParam {
  int index;
  const PopupChoice* choices;
  int num_choices;
  int dephault;
};

inline constexpr PopupChoice kModeChoices[] = {
    {MODE_DISTORT, "distort", "Distort "},
    {MODE_CREATE_BLANK, "blank", "Create blank ST Map "},
};

// Only the float pixel function tells the filters apart: 8 and 16 bits always filter bilinearly.
inline constexpr PopupChoice kFilterChoices[] = {
    {FILTER_NEAREST, "nearest", "Nearest Neighbor(No filter) "},
    {FILTER_BILINEAR, "bilinear", "Bilinear(Default, fastest) "},
    {FILTER_BICUBIC, "bicubic", "Bicubic(fast, sharp) "},
    {FILTER_LANCZOS6, "lanczos6", "Lanczos6(slower, sharpest)"},
};

// Half a pixel off the sampled position for ST maps, whose values address pixel centres; none for
// UV maps from 3D renders. The pixel functions test only for OFFSET_HALF_PIXEL.
inline constexpr PopupChoice kOffsetChoices[] = {
    {OFFSET_HALF_PIXEL, "half", "+0.5 offset (ST Map)"},
    {OFFSET_NONE, "none", "no offset (UV Map from 3D render) "},
};

template <int kCount>
constexpr PopupParam Popup(int index, const PopupChoice (&choices)[kCount], int dephault) {
  return {index, choices, kCount, dephault};
}

inline constexpr PopupParam kModePopup = Popup(PARAM_MODE, kModeChoices, MODE_DISTORT);
inline constexpr PopupParam kFilterPopup = Popup(PARAM_FILTER, kFilterChoices, FILTER_BILINEAR);
inline constexpr PopupParam kOffsetPopup = Popup(PARAM_OFFSET, kOffsetChoices, OFFSET_HALF_PIXEL);

// The host numbers a popup's choices from 1 in their order; the default is one of them.
constexpr bool NumberedAsTheHostNumbers(const PopupParam& popup) {
  for (int i = 0; i < popup.num_choices; ++i) {
    if (popup.choices[i].value != i + 1) return false;
  }
  return popup.dephault >= 1 && popup.dephault <= popup.num_choices;
}
static_assert(NumberedAsTheHostNumbers(kModePopup) && NumberedAsTheHostNumbers(kFilterPopup) &&
                  NumberedAsTheHostNumbers(kOffsetPopup),
              "a popup's values are 1, 2, ... in the order of its choices");

// The popup choice that holds `value`, or null for a value none of them holds.
constexpr const PopupChoice* ChoiceOf(const PopupParam& popup, int value) {
  for (int i = 0; i < popup.num_choices; ++i) {
    if (popup.choices[i].value == value) return &popup.choices[i];
  }
  return nullptr;
}
