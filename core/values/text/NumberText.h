#pragma once

#include <string>
#include <string_view>

// Numbers worded in a locale with ICU.
namespace vesk::text {

// A number with exactly `fractionDigits` digits after the separator and the locale's grouping ("1,234.5" in en_US,
// "1.234,5" in de_DE). Not a finite number gives an empty text.
std::string formatDecimal(double value, int fractionDigits, std::string_view locale);

} // namespace vesk::text
