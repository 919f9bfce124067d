/*
 * Checks that StrToFloat reads text using the decimal and thousands separators set through
 * ScopedRegional. Any other text must throw std::invalid_argument, and its message must quote the
 * text exactly.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "config/Regional.h"
#include "config/StrToFloat.h"

namespace lentix::test {

namespace {

TEST(StrToFloat, ReadsNumbersWithTheRegionalDecimalSeparator) {
  struct Case {
    const char* decimal;
    const char* thousands;
    const char* text;
    double value;
  };
  // With a point for decimals, the accepted forms include blanks around the number, a sign, an
  // exponent and a leading decimal point. The last three cases use a comma for decimals.
  for (const Case& c :
       {Case{".", ",", "0", 0}, Case{".", ",", "1.5", 1.5}, Case{".", ",", " 2.25\t", 2.25},
        Case{".", ",", "-3", -3}, Case{".", ",", "1e3", 1000}, Case{".", ",", ".5", 0.5},
        Case{",", ".", "0,05", 0.05}, Case{",", ".", "+7,5", 7.5},
        Case{",", "\xC2\xA0", "12,5", 12.5}}) {
    // Declared inside the loop, so each case runs under its own separators only.
    ScopedRegional regional({.decimalSeparator = c.decimal, .thousandSeparator = c.thousands});
    EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text << " with " << c.decimal;
  }
}

TEST(StrToFloat, ATextThatIsNotANumberThrowsNamingIt) {
  struct Case {
    const char* decimal;
    const char* thousands;
    const char* text;
  };
  // A thousands separator is refused, even in its grouping place, as in "1,234.5". The other
  // convention's decimal mark, trailing units, a blank text, hex and "inf" are refused too.
  for (const Case& c : {Case{".", ",", "abc"}, Case{".", ",", "1,5"}, Case{".", ",", "1,234.5"},
                        Case{".", ",", "1.5.2"}, Case{".", ",", "12 kb"}, Case{".", ",", " "},
                        Case{".", ",", "0x10"}, Case{".", ",", "inf"}, Case{",", ".", "1.5"},
                        Case{",", ".", "1.234,5"},
                        Case{",", "\xC2\xA0",
                             "1\xC2\xA0"
                             "234"}}) {
    ScopedRegional regional({.decimalSeparator = c.decimal, .thousandSeparator = c.thousands});
    try {
      StrToFloat(c.text);
      // Reached only when no exception was thrown. Any exception other than invalid_argument
      // escapes the loop and fails the test.
      ADD_FAILURE() << "no error for \"" << c.text << "\" with " << c.decimal;
    } catch (const std::invalid_argument& error) {
      // The message is the text in double quotes followed by " is an invalid float".
      EXPECT_EQ(error.what(), "\"" + std::string(c.text) + "\" is an invalid float");
    }
  }
}

}  // namespace

}  // namespace lentix::test
