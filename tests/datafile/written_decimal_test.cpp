// Numbers of column files as written: the syntax (signs, points, exponents,
// leading zeros, Unicode digits), the exact decimal each stands for, the
// double nearest it, and the texts written of it. The expected decimals are
// those of Python's Decimal of the same text (digits of the coefficient,
// exponent), worked out by hand.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "datafile/unicode_text.h"
#include "datafile/written_decimal.h"

namespace velkor {
namespace {

std::u32string text(std::string_view bytes) { return unicode::decodeUtf8(bytes).value(); }
std::uint64_t bitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }

struct NumberCase {
  const char* field;
  bool negative;
  const char* digits;
  long exponent;
  double value;
};

const NumberCase kNumbers[] = {
    {"0", false, "0", 0, 0.0},
    {"-0", true, "0", 0, -0.0},
    {"+1", false, "1", 0, 1.0},
    {"1.", false, "1", 0, 1.0},                 // a point and no decimals
    {".5", false, "5", -1, 0.5},                // no digit before the point
    {"-.5", true, "5", -1, -0.5},
    {"007", false, "7", 0, 7.0},                // leading zeros dropped
    {"00012.500", false, "12500", -3, 12.5},    // trailing zeros kept
    {"0.000", false, "0", -3, 0.0},
    {"1.50", false, "150", -2, 1.5},
    {"1e3", false, "1", 3, 1000.0},
    {"1E+3", false, "1", 3, 1000.0},
    {"1.5E+2", false, "15", 1, 150.0},
    {"2.5e-3", false, "25", -4, 0.0025},
    {"1.e5", false, "1", 5, 1e5},
    {".5e-1", false, "5", -2, 0.05},
    {"0e5", false, "0", 5, 0.0},
    {"1e007", false, "1", 7, 1e7},              // leading zeros of the exponent
    {"0.1", false, "1", -1, 0.1},               // the double nearest 1/10
    {"\xD9\xA1\xD9\xA2.\xD9\xA5", false, "125", -1, 12.5},    // Arabic-Indic digits
    {"\xEF\xBC\x91\xEF\xBC\x90", false, "10", 0, 10.0},        // fullwidth digits
    {"1e\xD9\xA2", false, "1", 2, 100.0},                      // and in the exponent
    {"1e400", false, "1", 400, std::numeric_limits<double>::infinity()},
    {"1e-400", false, "1", -400, 0.0},
    {"4.9e-324", false, "49", -325, 4.9e-324},  // the smallest denormal
};

TEST(WrittenDecimal, TheDecimalOfEachNumber) {
  for (const NumberCase& c : kNumbers) {
    const auto d = parseWrittenDecimal(text(c.field));
    ASSERT_TRUE(d) << c.field;
    EXPECT_EQ(d->negative, c.negative) << c.field;
    EXPECT_EQ(d->digits, c.digits) << c.field;
    EXPECT_EQ(d->exponent, c.exponent) << c.field;
    EXPECT_EQ(bitsOf(nearestDoubleOf(*d)), bitsOf(c.value)) << c.field;
  }
}

TEST(WrittenDecimal, WhatIsNotANumber) {
  for (const char* field : {"", "+", "-", ".", "+.", "e5", ".e5", "1e", "1e+", "1.2.3", "1,5", "1d3", "1D3",
                            "nan", "NaN", "inf", "Infinity", "0x1A", "1_000", " 1", "1 ", "1\xC2\xA0", "--1",
                            "+-1", "1e5.0", "1.0+3", "\xC2\xB2", "\xE2\x85\xA0"}) {
    EXPECT_FALSE(parseWrittenDecimal(text(field))) << field;
  }
}

TEST(WrittenDecimal, ExponentsBeyondAnyDoubleSaturate) {
  const auto huge = parseWrittenDecimal(U"1e99999999999999999999");
  ASSERT_TRUE(huge);
  EXPECT_TRUE(std::isinf(nearestDoubleOf(*huge)));
  const auto tiny = parseWrittenDecimal(U"-1e-99999999999999999999");
  ASSERT_TRUE(tiny);
  EXPECT_EQ(bitsOf(nearestDoubleOf(*tiny)), bitsOf(-0.0));
}

TEST(WrittenDecimal, ADecimalComma) {
  for (const char* field : {"0,001", ",5", "-1,25", "+3,0"}) EXPECT_TRUE(hasDecimalComma(text(field))) << field;
  for (const char* field : {"1,", "1,2,3", "1.5", ",", "a,5", "1,5e3"}) EXPECT_FALSE(hasDecimalComma(text(field))) << field;
}

struct TextCase {
  const char* field;
  long places;
  const char* fixed;  // format(Decimal(field), '.<places>f')
  const char* plain;  // format(Decimal(field), 'f')
  long decimals;      // max(1, -exponent)
};

const TextCase kTexts[] = {
    {"1", 1, "1.0", "1", 1},
    {"-0", 1, "-0.0", "-0", 1},
    {"0e5", 1, "0.0", "0", 1},
    {"0.000", 5, "0.00000", "0.000", 3},
    {".5", 3, "0.500", "0.5", 1},
    {"1.50", 2, "1.50", "1.50", 2},
    {"12e3", 1, "12000.0", "12000", 1},
    {"1e-3", 4, "0.0010", "0.001", 3},
    {"-2.5e-3", 4, "-0.0025", "-0.0025", 4},
    {"74.689", 5, "74.68900", "74.689", 3},
    {"1e-30", 30, "0.000000000000000000000000000001", "0.000000000000000000000000000001", 30},
};

TEST(WrittenDecimal, TextsWithEveryDigit) {
  for (const TextCase& c : kTexts) {
    const auto d = parseWrittenDecimal(text(c.field));
    ASSERT_TRUE(d) << c.field;
    EXPECT_EQ(fixedText(*d, c.places), c.fixed) << c.field;
    EXPECT_EQ(fixedLength(*d, c.places), std::string(c.fixed).size()) << c.field;
    EXPECT_EQ(plainText(*d), c.plain) << c.field;
    EXPECT_EQ(plainLength(*d), std::string(c.plain).size()) << c.field;
    EXPECT_EQ(d->decimals(), c.decimals) << c.field;
  }
}

}  // namespace
}  // namespace velkor
