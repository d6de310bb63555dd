// Strict parsers for option values. Each throws UsageError naming the option and the value.
#pragma once

#include <string>
#include <vector>

#include "common/ImageSize.h"

namespace pelliwog {

// "WIDTHxHEIGHT", both whole numbers from 1 to kMaxImageSide.
ImageSize ParseSize(const std::string& option, const std::string& text);

// A whole number in [min, max], decimal digits only (a leading '-' for negative bounds).
int ParseInteger(const std::string& option, const std::string& text, int min, int max);

// A finite decimal number such as "-0.05" or "1e-3".
double ParseNumber(const std::string& option, const std::string& text);

// The position of `text` in `choices`.
int ParseChoice(const std::string& option, const std::string& text,
                const std::vector<std::string>& choices);

}  // namespace pelliwog
