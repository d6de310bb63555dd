/*
 * Turns option text into checked values. Each parser first builds the description of what it
 * expects, and any failure goes to Malformed, which throws with that text. The numeric parsers
 * check the characters before they convert, so the standard conversions never see blanks or an
 * empty string, and they check the range afterwards.
 */
#include "common/ValueParsers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "common/Errors.h"

namespace pelliwog {

namespace {

[[noreturn]] void Malformed(const std::string& option, const std::string& text,
                            const std::string& expected) {
  throw UsageError(option + " '" + text + "': expected " + expected);
}

// Empty text fails, so "x1080" as a size and a lone "-" as an integer are refused; a plus sign
// fails too.
bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

ImageSize ParseSize(const std::string& option, const std::string& text) {
  const std::string expected =
      "WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxImageSide) + " (e.g. 1920x1080)";
  // Only the first 'x' splits the text: "10x20x30" leaves "20x30" as the height, which AllDigits
  // refuses.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) Malformed(option, text, expected);
  const std::string width = text.substr(0, x);
  const std::string height = text.substr(x + 1);
  // Nine digits fit an int, and anything longer is out of range anyway.
  if (!AllDigits(width) || !AllDigits(height) || width.size() > 9 || height.size() > 9) {
    Malformed(option, text, expected);
  }
  ImageSize size{std::stoi(width), std::stoi(height)};
  if (size.width < 1 || size.height < 1 || size.width > kMaxImageSide ||
      size.height > kMaxImageSide) {
    Malformed(option, text, expected);
  }
  return size;
}

int ParseInteger(const std::string& option, const std::string& text, int min, int max) {
  const std::string expected =
      "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = negative ? text.substr(1) : text;
  // Nine digits at most, leading zeros counted, keep the value within 999999999, so stol cannot
  // overflow and the cast to int loses nothing.
  if (!AllDigits(digits) || digits.size() > 9) Malformed(option, text, expected);
  const long value = std::stol(text);
  if (value < min || value > max) Malformed(option, text, expected);
  return static_cast<int>(value);
}

double ParseNumber(const std::string& option, const std::string& text) {
  const std::string expected = "a decimal number";
  // strtod alone would also take leading blanks, hexadecimal, "inf" and "nan".
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) {
    Malformed(option, text, expected);
  }
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole text must be used up: for "1.2.3" strtod stops after "1.2", so it is refused. ERANGE
  // catches values too large for a double, such as "1e999".
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) {
    Malformed(option, text, expected);
  }
  return value;
}

int ParseChoice(const std::string& option, const std::string& text,
                const std::vector<std::string>& choices) {
  std::string expected = "one of";
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (text == choices[i]) return static_cast<int>(i);
    expected += (i == 0 ? " " : ", ") + choices[i];
  }
  // Reached only when nothing matched, with every choice listed by then; Malformed does not
  // return, so no value is needed here.
  Malformed(option, text, expected);
}

}  // namespace pelliwog
