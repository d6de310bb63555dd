#include "Pelliwog_Strings.h"

#include "Pelliwog_Parameters.h"

namespace {

// A popup's choices text in the host's popup format: its choice texts in order, each followed by a
// vertical bar but the last. Made by the compiler, which rejects a text that leaves its entry no
// room for the terminator.
template <int kCount>
constexpr StringTableEntry ChoicesEntry(unsigned long id, const PopupChoice (&choices)[kCount]) {
  StringTableEntry entry{id, {}};
  int length = 0;
  for (int i = 0; i < kCount; ++i) {
    if (i > 0) entry.text[length++] = '|';
    for (const char* c = choices[i].text; *c != '\0'; ++c) entry.text[length++] = *c;
  }
  entry.text[length] = '\0';
  return entry;
}

constexpr StringTableEntry kModeChoicesText = ChoicesEntry(STR_MODE_CHOICES, kModeChoices);
constexpr StringTableEntry kFilterChoicesText = ChoicesEntry(STR_FILTER_CHOICES, kFilterChoices);
constexpr StringTableEntry kOffsetChoicesText = ChoicesEntry(STR_OFFSET_CHOICES, kOffsetChoices);

}  // namespace

// The choice texts go to the host as they are: their trailing blanks are part of what it shows.
const StringTableEntry g_strs[STR_COUNT] = {
    {STR_NONE, ""},
    {STR_MODE_NAME, "Mode"},
    kModeChoicesText,
    {STR_INPUT_LAYER_NAME, "Input Layer"},
    {STR_FILTER_NAME, "Filtering Options"},
    kFilterChoicesText,
    {STR_OFFSET_NAME, "Offset"},
    kOffsetChoicesText,
    {STR_HELP_NAME, ""},
    {STR_HELP_LABEL, "Help"},
    {STR_QUICK_GUIDE,
     "Quick Guide\r"
     "IMPORTANT: requires 32-bit project depth for accurate distortion\r"
     "Mode: use Distort for ST/UV Maps, use Create for a blank ST Map\r"
     "Input Layer: select the layer to distort\r"
     "Premultiply: if checked, Input layer is multiplied by ST/UV Alpha\r"},
};

const char* GetStringPtr(int id) { return g_strs[id].text; }
