// Whole numbers as options and scripts write them.
#pragma once

#include <optional>
#include <string_view>

namespace core {

// How a number may be written.
enum class NumberForm {
  kDecimal,       // digits only: "12"
  kDecimalOrHex,  // digits, or 0x (or 0X) and hex digits: "12", "0x0c"
  kLooseDecimal,  // digits after blanks and one sign: "12", " +12", "-0" (as C's strtol reads them)
};

// The value of `text` when it is a whole number of `form` within [lo, hi];
// nothing when it is empty, has anything else in it or lies outside.
std::optional<long> parse_number(std::string_view text, long lo, long hi, NumberForm form = NumberForm::kDecimal);

}  // namespace core
