// Number text: format specifier table, general float text, rounding half away from zero, and
// parsing that reports failure instead of throwing.
#include "engine/system/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/system/Exceptions.h"

using System::Text::Format;
using System::Text::ToString;

// Tables pair a value and a specifier with the exact text expected, for floats, doubles and
// integers. General text uses just enough digits to identify the value in its own type, while
// fixed-digit formats round the exact binary value. Parsing goes the other way and reports bad
// input through its return value, with floating-point overflow accepted as infinity.
TEST(Text, GeneralFloatText) {
  struct Row {
    float value;
    const char* text;
  } floats[] = {
      {0.1f, "0.1"},
      {1.5f, "1.5"},
      {1e7f, "1E+07"},
      {1234567.f, "1234567"},
      {100.f, "100"},
      {0.f, "0"},
      {-0.f, "-0"},
      {-2.25f, "-2.25"},
      {1e-5f, "1E-05"},
      {0.0001f, "0.0001"},
      {16777216.f, "16777216"},
      {3.4028235e38f, "3.4028235E+38"},
      {1.0f / 3, "0.33333334"},
      {0.3f, "0.3"},
  };
  // Size alone does not decide the notation: 1e7f takes an exponent, yet the larger 16777216 is
  // written out.
  for (const Row& row : floats) EXPECT_EQ(ToString(row.value), row.text) << row.text;
  EXPECT_EQ(ToString(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(ToString(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(ToString(-std::numeric_limits<float>::infinity()), "-Infinity");

  EXPECT_EQ(ToString(0.1), "0.1");
  // The double text differs from the float text for the same number: 1e7f above gives 1E+07.
  EXPECT_EQ(ToString(1e7), "10000000");
  EXPECT_EQ(ToString(1e15), "1E+15");
  EXPECT_EQ(ToString(0.1 + 0.2), "0.30000000000000004");
  // Widening 0.1f keeps the float's error, which a double has enough digits to show.
  EXPECT_EQ(ToString(static_cast<double>(0.1f)), "0.10000000149011612");
}

TEST(Text, FormatSpecifierTable) {
  struct Row {
    double value;
    const char* spec;
    const char* text;
  } rows[] = {
      {1234567.891, "N0", "1,234,568"},
      {1234567.391, "N0", "1,234,567"},
      {1234567.891, "N1", "1,234,567.9"},
      {1234.5, "N2", "1,234.50"},
      {-1234.5, "N2", "-1,234.50"},
      {999.995, "N2", "1,000.00"},  // exact value is above the half
      {0.5, "N0", "1"},
      {2.5, "N0", "3"},  // half away from zero, not to even
      {-2.5, "N0", "-3"},
      {2.675, "N2", "2.67"},  // 2.675 is 2.67499999... in binary
      {0.125, "F2", "0.13"},
      {12.3456, "F0", "12"},
      {12.5, "F0", "13"},
      {12.3456, "F1", "12.3"},
      {12.3456, "F2", "12.35"},
      {1234567.0, "F2", "1234567.00"},
      {-0.001, "F2", "0.00"},  // no sign on an all-zero result
      {5, "F", "5.00"},
      {2.5, "0.00", "2.50"},
      {5, "00", "05"},
      {123, "00", "123"},
      {7, "D2", "07"},
      {1234.56, "#,##0.#", "1,234.6"},
      {0, "#", ""},
      {0.5, "0.##", "0.5"},
      {3, "0.##", "3"},
      {0.256, "0%", "26%"},
      {-4, "0;(0)", "(4)"},
      {0, "0;(0);zero", "zero"},
      {5, "'x'0", "x5"},
      {0.125, "P1", "12.5 %"},
      {1234.5678, "E2", "1.23E+003"},
      {1234.5678, "G3", "1.23E+03"},
      {1234.5678, "G", "1234.5678"},
      {std::numeric_limits<double>::quiet_NaN(), "F2", "NaN"},
      {-std::numeric_limits<double>::infinity(), "N0", "-Infinity"},
  };
  // Sections split by semicolons serve positive, negative and zero values: -4 with "0;(0)" takes
  // the second, whose brackets replace the minus sign. A percent sign scales by 100, so 0.256
  // becomes 25.6 and rounds to 26%.
  for (const Row& row : rows)
    EXPECT_EQ(Format(row.value, row.spec), row.text) << row.value << " " << row.spec;

  // Single-precision values are formatted from their own exact value.
  EXPECT_EQ(Format(1024.5f / 1024, "N2"), "1.00");
  // Widened to double first, this would print 0.10000000149011612.
  EXPECT_EQ(Format(0.1f, "G"), "0.1");
}

TEST(Text, IntegerFormats) {
  struct Row {
    long long value;
    const char* spec;
    const char* text;
  } rows[] = {
      {7, "D3", "007"},        {1234, "D3", "1234"},
      {-5, "D2", "-05"},       {1234567, "N0", "1,234,567"},
      {1234, "N", "1,234.00"}, {5, "00", "05"},
      {42, "X", "2A"},         {255, "x4", "00ff"},
      {12345, "G", "12345"},   {0, "D2", "00"},
      {1, "F1", "1.0"},
  };
  // The digit count after D leaves out the sign, so -5 with D2 is -05. The case of X picks the
  // case of the hex letters, and 255 with x4 is padded to 00ff.
  for (const Row& row : rows)
    EXPECT_EQ(Format(row.value, row.spec), row.text) << row.value << " " << row.spec;
  EXPECT_EQ(Format(-1, "X"), "FFFFFFFF");  // two's complement of a 32-bit int
  // The magnitude of this value does not fit in a long long, so plain negation before printing
  // would overflow.
  EXPECT_EQ(Format(std::numeric_limits<long long>::min(), "D"), "-9223372036854775808");
  EXPECT_EQ(Format(std::numeric_limits<unsigned long long>::max(), "N0"),
            "18,446,744,073,709,551,615");
  // D accepts a double only when it is whole: 1.5 throws, 3.0 below passes.
  EXPECT_THROW(Format(1.5, "D2"), System::FormatException);
  EXPECT_EQ(Format(3.0, "D2"), "03");
  EXPECT_THROW(Format(1.0, "Q"), System::FormatException);
}

TEST(Text, ParsingNeverThrows) {
  int i = -1;
  EXPECT_TRUE(System::Text::TryParse(" 42 ", i));
  EXPECT_EQ(i, 42);
  EXPECT_TRUE(System::Text::TryParse("-2147483648", i));
  EXPECT_EQ(i, std::numeric_limits<int>::min());
  // The marker 9 must survive each failed parse, which shows that the output is written on success
  // alone. 2147483648 is one above the int maximum.
  i = 9;
  for (const char* bad : {"", "abc", "12x", "2147483648", "1.5", "+", "--1"}) {
    EXPECT_FALSE(System::Text::TryParse(bad, i)) << bad;
    EXPECT_EQ(i, 9) << bad;
  }
  double d = 0;
  EXPECT_TRUE(System::Text::TryParse("1,234.5", d));
  EXPECT_EQ(d, 1234.5);
  EXPECT_TRUE(System::Text::TryParse(".5e1", d));
  EXPECT_EQ(d, 5.0);
  EXPECT_TRUE(System::Text::TryParse("-Infinity", d));
  EXPECT_TRUE(std::isinf(d) && d < 0);
  // Too large for a double, yet this counts as success and yields infinity.
  EXPECT_TRUE(System::Text::TryParse("1e400", d));
  EXPECT_TRUE(std::isinf(d));
  // The C function strtod would accept inf, nan and 0x10, and would stop early in "1 2"; TryParse
  // must refuse them all.
  for (const char* bad : {"inf", "nan", "1.2.3", "e5", "1e", "0x10", "1 2"})
    EXPECT_FALSE(System::Text::TryParse(bad, d)) << bad;
  float f = 0;
  EXPECT_TRUE(System::Text::TryParse("0.1", f));
  EXPECT_EQ(f, 0.1f);
  // 1e39 fits a double but exceeds the float maximum of about 3.4e38, so the range that counts is
  // the target's.
  EXPECT_TRUE(System::Text::TryParse("1e39", f));
  EXPECT_TRUE(std::isinf(f));
}
