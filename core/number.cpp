/*
 * Parses a whole number by stripping the prefix its form allows, then adding up the digits as an
 * unsigned magnitude and applying the sign last.
 */
#include "core/number.h"

namespace core {

namespace {
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is above both bases, so parse_number rejects the character.
  return 99;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

std::optional<long> parse_number(std::string_view text, long lo, long hi, NumberForm form) {
  int base = 10;
  bool negative = false;
  if (form == NumberForm::kLooseDecimal) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
      negative = text.front() == '-';
      text.remove_prefix(1);
    }
  } else if (form == NumberForm::kDecimalOrHex && text.size() > 2 && text[0] == '0' &&
             (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  // A sign that cannot lead into the range ends here, which also keeps the limit below from being
  // taken from a bound of the wrong sign.
  if (negative ? lo > 0 : hi < 0) return std::nullopt;
  // The largest magnitude in range; the count stops there, so nothing overflows.
  const unsigned long limit = negative ? 0ul - static_cast<unsigned long>(lo) : static_cast<unsigned long>(hi);
  unsigned long v = 0;
  bool too_large = false;
  for (char c : text) {
    const unsigned long d = static_cast<unsigned long>(digit_value(c));
    if (d >= static_cast<unsigned long>(base)) return std::nullopt;
    // With hi 255, "256" reaches v 25 and d 6; (255 - 6) / 10 is 24, so it is too large. Later
    // characters are still checked as digits.
    if (d > limit || v > (limit - d) / static_cast<unsigned long>(base)) too_large = true;
    if (!too_large) v = v * static_cast<unsigned long>(base) + d;
  }
  if (too_large) return std::nullopt;
  const long value = negative ? static_cast<long>(0ul - v) : static_cast<long>(v);
  // The limit covers one bound only: 3 in a range of 5 to 10 fails here.
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

}  // namespace core
