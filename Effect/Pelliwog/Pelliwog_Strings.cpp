#include "Pelliwog_Strings.h"

// The choice texts go to the host as they are: their trailing blanks are part of what it shows.
const StringTableEntry g_strs[STR_COUNT] = {
    {STR_NONE, ""},
    {STR_MODE_NAME, "Mode"},
    {STR_MODE_CHOICES, "Distort |Create blank ST Map "},
    {STR_INPUT_LAYER_NAME, "Input Layer"},
    {STR_FILTER_NAME, "Filtering Options"},
    {STR_FILTER_CHOICES,
     "Nearest Neighbor(No filter) |Bilinear(Default, fastest) |Bicubic(fast, sharp) "
     "|Lanczos6(slower, sharpest)"},
    {STR_OFFSET_NAME, "Offset"},
    {STR_OFFSET_CHOICES, "+0.5 offset (ST Map)|no offset (UV Map from 3D render) "},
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
