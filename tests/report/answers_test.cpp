// A real as the console's prompts read it (hand-worked texts; every text read
// back by the prompts' own field reader, F10.0).
#include "velkor/answers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "text/input.h"

namespace velkor {
namespace {

struct AnswerCase {
  double x;
  const char* text;
};

constexpr AnswerCase kAnswers[] = {
    {4.0, "4"},
    {-0.5, "-0.5"},
    {0.1, "0.1"},                       // the shortest text of the double nearest 0.1
    {74.68405868707458, "74.6840587"},  // ten characters: nine digits
    {163.42374157706962, "163.423742"},
    {8.0794123456, "8.07941235"},
    {1500000.0, "1500000"},
    {1.2e-7, "0.00000012"},
    {1.6168385e11, "1.61684e11"},       // twelve digits in plain notation: an exponent
    {-1.6168385e11, "-1.6168e11"},
    {1.2e-11, "1.2e-11"},
    {1e22, "1e22"},
    {5e-324, "5e-324"},
    {0.0, "0"},
    {-0.0, "-0"},
};

TEST(RealAnswer, HandWorkedTexts) {
  for (const AnswerCase& c : kAnswers) EXPECT_EQ(realAnswer(c.x), c.text) << c.x;
  EXPECT_EQ(realAnswer(std::nan("")), "NaN");
  EXPECT_EQ(realAnswer(HUGE_VAL), "Infinity");
  EXPECT_EQ(realAnswer(-HUGE_VAL), "-Infinity");
}

// The number of significant digits of a text (its digits without the leading
// zeros, up to an exponent).
int significantDigits(const std::string& text) {
  int n = 0;
  bool leading = true;
  for (char c : text) {
    if (c == 'e') break;
    if (c < '0' || c > '9') continue;
    if (c != '0') leading = false;
    if (!leading) ++n;
  }
  return n;
}

TEST(RealAnswer, FitsThePromptAndReadsBackAsNearlyAsTenCharactersAllow) {
  std::mt19937_64 rng(20261222);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> power(-30, 30);
  for (int k = 0; k < 20000; ++k) {
    const double x = (k % 3 == 0 ? -1.0 : 1.0) * mantissa(rng) * std::pow(10.0, power(rng));
    const std::string text = realAnswer(x);
    ASSERT_LE(text.size(), 10u) << x;
    const std::optional<double> read = FieldReader(text).real(10, 0);
    ASSERT_TRUE(read) << text;
    // The shortest round trip, where it fits, reads back exactly.
    char shortest[32];
    const auto end = std::to_chars(shortest, shortest + sizeof shortest, x).ptr;
    if (end - shortest <= 10) {
      EXPECT_EQ(*read, x) << text;
      continue;
    }
    // Otherwise x rounded to the digits written: within half a unit of the
    // last, and with an exponent of two digits still to four digits at least.
    const double magnitude = std::floor(std::log10(std::fabs(x)));
    const double unit = std::pow(10.0, magnitude - significantDigits(text) + 1);
    EXPECT_LE(std::fabs(*read - x), 0.5 * unit * (1 + 1e-12)) << x << " as " << text;
    EXPECT_LE(std::fabs(*read - x), 0.5 * std::pow(10.0, magnitude - 3) * (1 + 1e-12)) << x << " as " << text;
  }
}

}  // namespace
}  // namespace velkor
