// Text as a JSON string literal: quoted, with quotes, backslashes and control characters escaped.
#pragma once

#include <string>

namespace pelliwog {

std::string JsonString(const std::string& text);

}  // namespace pelliwog
