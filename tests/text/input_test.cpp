// The field reader: numeric syntax, blanks, commas, implied decimals, exponents
// and the failures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "text/input.h"

namespace velkor {
namespace {

struct RealCase {
  std::string_view field;
  int decimals;
  std::optional<double> expected;
};

constexpr std::optional<double> kFails = std::nullopt;

const RealCase kRealCases[] = {
    {"15", 0, 15.0},        {"   ", 0, 0.0},          {"", 0, 0.0},           {"1.5", 0, 1.5},
    {" 1 . 5 ", 0, 1.5},    {"-2.5", 0, -2.5},        {"+3", 0, 3.0},         {"1E3", 0, 1000.0},
    {"1.5d-2", 0, 0.015},   {"2e+2", 0, 200.0},       {"12345", 3, 12.345},   {"5", 3, 0.005},
    {"112981", 3, 112.981}, {"1.5", 3, 1.5},          {"12345E2", 3, 1234.5}, {"\t7\t", 0, 7.0},
    {".5", 0, 0.5},         {"5.", 0, 5.0},           {"1e-400", 0, 0.0},     {"1D2", 0, 100.0},
    {"abc", 0, kFails},     {"-", 0, kFails},         {".", 0, kFails},       {"1.0+3", 0, kFails},
    {"NaN", 0, kFails},     {"Inf", 0, kFails},       {"1e", 0, kFails},      {"1e+", 0, kFails},
    {"1e400", 0, kFails},   {"1..2", 0, kFails},      {"E5", 0, kFails},      {"1-", 0, kFails},
    {"--1", 0, kFails},     {"+-1", 0, kFails},       {"1e2.5", 0, kFails},   {"1e--2", 0, kFails},
    {std::string_view("1\0" "2", 3), 0, kFails},      {"\x01", 0, kFails},    {"\xff", 0, kFails},
};

TEST(RealField, ParsesTheNumericSyntaxExactly) {
  for (const auto& c : kRealCases) {
    const auto got = parseRealField(c.field, c.decimals);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << "'" << c.field << "'";
    if (c.expected) {
      EXPECT_EQ(*got, *c.expected) << "'" << c.field << "'";
    }
  }
  // Underflow reads as a denormal, not as a failure.
  const auto tiny = parseRealField("4e-320", 0);
  ASSERT_TRUE(tiny);
  EXPECT_GT(*tiny, 0.0);
}

// Up to 15 digits with a power of ten up to 22 either way are read by one exact
// operation, anything beyond by the full conversion: on both sides of those
// bounds the value is the double nearest the decimal (as the compiler reads
// the same literal).
TEST(RealField, ReadsTheNearestDoubleOnBothSidesOfTheShortPath) {
  const RealCase cases[] = {
      {"999999999999999", 0, 999999999999999.0},  {"9999999999999999", 0, 9999999999999999.0},
      {"123456789012345", 0, 123456789012345.0},  {"1234567890123456", 0, 1234567890123456.0},
      {"1e22", 0, 1e22},                          {"1e23", 0, 1e23},
      {"1e-22", 0, 1e-22},                        {"1e-23", 0, 1e-23},
      {"123456789012345e-22", 0, 123456789012345e-22}, {"12345678901234e-23", 0, 12345678901234e-23},
      {"9.87654321e21", 0, 9.87654321e21},        {"0.1", 0, 0.1},
      {"12345678.9012345", 0, 12345678.9012345},  {"1234567", 3, 1234.567},
      {"0.000000000000000000000123", 0, 1.23e-22}, {"3.555402", 0, 3.555402},
  };
  for (const auto& c : cases) {
    const auto got = parseRealField(c.field, c.decimals);
    ASSERT_TRUE(got) << "'" << c.field << "'";
    EXPECT_EQ(*got, *c.expected) << "'" << c.field << "'";
  }
  // A minus on a zero is kept, as the full conversion keeps it.
  const auto zero = parseRealField("-0.0", 0);
  ASSERT_TRUE(zero);
  EXPECT_TRUE(std::signbit(*zero));
}

TEST(IntegerField, BlanksSignsAndFailures) {
  struct Case {
    std::string_view line;
    std::optional<long> expected;
  };
  const Case cases[] = {{"  2", 2},   {"2 0", 20},          {"2.0", std::nullopt}, {"", 0},
                        {"-3", -3},   {"-", std::nullopt},  {"1a", std::nullopt},  {"123456", 12345},
                        {"7,", 7},    {" +4  ", 4},         {"\t1", 1}};
  for (const auto& c : cases) {
    FieldReader reader(c.line);
    EXPECT_EQ(reader.integer(5), c.expected) << "'" << c.line << "'";
  }
}

TEST(ReadReals, CommasEndFieldsAndShortLinesFillWithBlanks) {
  struct Case {
    std::string_view line;
    std::array<double, 2> expected;
    bool ok;
  };
  const Case cases[] = {
      {",5", {0.0, 5.0}, true},
      {"1.5,300", {1.5, 300.0}, true},
      {"1.5", {1.5, 0.0}, true},
      {"", {0.0, 0.0}, true},
      {"       1.5     300.0", {1.5, 300.0}, true},
      {"123456789012", {1234567890.0, 12.0}, true},  // digits past the field belong to the next
      {"1.5,x", {}, false},
  };
  for (const auto& c : cases) {
    std::array<double, 2> got{-1.0, -1.0};
    ASSERT_EQ(readReals(c.line, got, 10, 0), c.ok) << "'" << c.line << "'";
    if (c.ok) {
      EXPECT_EQ(got, c.expected) << "'" << c.line << "'";
    }
  }
  // Data-file fields: ten characters with three implied decimals.
  std::array<double, 4> data{};
  ASSERT_TRUE(readReals("    0.0001     0.000  112.9810    0.0060", data, 10, 3));
  EXPECT_EQ(data, (std::array<double, 4>{0.0001, 0.0, 112.981, 0.006}));
  ASSERT_TRUE(readReals("1,2,3.5,112981", data, 10, 3));
  EXPECT_EQ(data, (std::array<double, 4>{0.001, 0.002, 3.5, 112.981}));
}

TEST(TextField, TakesCharactersAsTheyStand) {
  FieldReader reader("ab, c\td");
  EXPECT_EQ(reader.text<4>().view(), "ab, ");
  EXPECT_EQ(reader.text<6>().view(), "c\td   ");
  FieldReader empty("");
  EXPECT_EQ(empty.text<3>().view(), "   ");
  FixedText<8> t;
  t.chars = {' ', 'a', ' ', 'b', ' ', ' ', ' ', ' '};
  EXPECT_EQ(t.trimmed(), "a b");
  EXPECT_TRUE(isBlankLine("   "));
  EXPECT_TRUE(isBlankLine(""));
  EXPECT_FALSE(isBlankLine(" 0 "));
}

}  // namespace
}  // namespace velkor
