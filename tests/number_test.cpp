// The one number parser of options and scripts: each form's grammar, the
// range, and numbers too long for any integer.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "core/number.h"

namespace {

using core::NumberForm;
using core::parse_number;

// Two tables of checks drive one parser that gives back an optional long, where an empty result
// stands for every refusal. The first test holds the range wide and varies text and form; the
// second varies the limits and the length of the number. Calls that name no form use the parser's
// default one.
TEST(NumberParser, EachFormReadsItsOwnGrammarOnly) {
  struct Case {
    const char* text;
    NumberForm form;
    std::optional<long> want;
  };
  // The same text may change its meaning with the form: "0x1f" is refused as decimal and gives 1 *
  // 16 + 15 = 31 where hex is allowed. Leading blanks and one sign pass in the loose form alone,
  // and trailing blanks do not pass even there.
  const Case cases[] = {
      {"12", NumberForm::kDecimal, 12},
      {"007", NumberForm::kDecimal, 7},
      {"", NumberForm::kDecimal, std::nullopt},
      {"+1", NumberForm::kDecimal, std::nullopt},
      {"-1", NumberForm::kDecimal, std::nullopt},
      {" 1", NumberForm::kDecimal, std::nullopt},
      {"1 ", NumberForm::kDecimal, std::nullopt},
      {"0x1f", NumberForm::kDecimal, std::nullopt},
      {"1e3", NumberForm::kDecimal, std::nullopt},
      {"0x1f", NumberForm::kDecimalOrHex, 31},
      {"0XFF", NumberForm::kDecimalOrHex, 255},
      {"0x", NumberForm::kDecimalOrHex, std::nullopt},
      {"0x-1", NumberForm::kDecimalOrHex, std::nullopt},
      {"0x 1", NumberForm::kDecimalOrHex, std::nullopt},
      {"0x0x1", NumberForm::kDecimalOrHex, std::nullopt},
      {"1f", NumberForm::kDecimalOrHex, std::nullopt},
      {"+1", NumberForm::kDecimalOrHex, std::nullopt},
      {"3", NumberForm::kLooseDecimal, 3},
      {" \t+3", NumberForm::kLooseDecimal, 3},
      {"-0", NumberForm::kLooseDecimal, 0},
      {"-", NumberForm::kLooseDecimal, std::nullopt},
      {" ", NumberForm::kLooseDecimal, std::nullopt},
      {"3 ", NumberForm::kLooseDecimal, std::nullopt},
      {"+-3", NumberForm::kLooseDecimal, std::nullopt},
      {"0x3", NumberForm::kLooseDecimal, std::nullopt},
  };
  // Read as an exponent, "1e3" would be 1000 and still inside this range, so its refusal comes
  // from the grammar.
  for (const Case& c : cases)
    EXPECT_EQ(parse_number(c.text, 0, 1000, c.form), c.want) << '"' << c.text << "\" form " << static_cast<int>(c.form);
}

TEST(NumberParser, TheRangeHoldsAtBothEndsAndForAnyLength) {
  EXPECT_EQ(parse_number("1", 1, 16), 1);
  EXPECT_EQ(parse_number("16", 1, 16), 16);
  EXPECT_EQ(parse_number("0", 1, 16), std::nullopt);
  EXPECT_EQ(parse_number("17", 1, 16), std::nullopt);
  EXPECT_EQ(parse_number("-0", 1, 16, NumberForm::kLooseDecimal), std::nullopt);
  EXPECT_EQ(parse_number("-5", -5, 5, NumberForm::kLooseDecimal), -5);
  EXPECT_EQ(parse_number("-6", -5, 5, NumberForm::kLooseDecimal), std::nullopt);
  // Far past any integer: out of range, never wrapped round into it.
  EXPECT_EQ(parse_number("18446744073709551617", 0, 16), std::nullopt);
  // The upper limit is LONG_MAX itself, so a parser that stopped at the largest long on overflow
  // would wrongly accept this.
  EXPECT_EQ(parse_number(std::string(40, '9'), 0, LONG_MAX), std::nullopt);
  // This is 2^64 + 1, which cut to 64 bits would be 1 and in range.
  EXPECT_EQ(parse_number("0x10000000000000001", 0, 16, NumberForm::kDecimalOrHex), std::nullopt);
  EXPECT_EQ(parse_number(std::to_string(LONG_MAX), 0, LONG_MAX), LONG_MAX);
  // LONG_MIN has no positive counterpart in a long, so reading the digits first and negating
  // afterwards would overflow.
  EXPECT_EQ(parse_number(std::to_string(LONG_MIN), LONG_MIN, 0, NumberForm::kLooseDecimal), LONG_MIN);
  EXPECT_EQ(parse_number("99x", 0, 16), std::nullopt);
}

}  // namespace
