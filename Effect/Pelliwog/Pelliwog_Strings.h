// Every text the effect shows in its parameters, and the Help text. The popups' choices texts are
// joined from their choice texts in Pelliwog_Parameters.h.
#pragma once

enum {
  STR_NONE = 0,
  STR_MODE_NAME,
  STR_MODE_CHOICES,
  STR_INPUT_LAYER_NAME,
  STR_FILTER_NAME,
  STR_FILTER_CHOICES,
  STR_OFFSET_NAME,
  STR_OFFSET_CHOICES,
  STR_HELP_NAME,
  STR_HELP_LABEL,
  STR_QUICK_GUIDE,
  STR_COUNT
};

struct StringTableEntry {
  unsigned long id;
  char text[256];
};

extern const StringTableEntry g_strs[STR_COUNT];

// The text of entry `id`; `id` must be one of the STR_* values above.
const char* GetStringPtr(int id);
