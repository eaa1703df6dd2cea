// The correctly rounded conversions of decimal.h, on each implementation built
// here: hand-worked digits and values, the exact big-integer reference over
// random and hard cases (ties at d decimals, midpoints between neighbouring
// doubles, denormals, the overflow threshold, 17-digit mantissas, huge
// exponents), the two implementations against each other over millions of
// cases where the C++ library has its own, and the independence of the locale.
//
// VELKOR_DECIMAL_CASES=N scales the counts (N reference cases of each kind; the
// comparison runs 20 N).
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/decimal.h"
#include "text/exact_decimal.h"

namespace velkor {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kDenormalMin = std::numeric_limits<double>::denorm_min();

struct Implementation {
  const char* name;
  std::size_t (*fixed)(double, int, std::span<char>);
  double (*nearest)(std::string_view, long);
  std::size_t (*scientific)(double, int, std::span<char>);
};

const Implementation kImplementations[] = {
    {"the one chosen", fixedDigits, nearestDouble, scientificDigits},
    {"snprintf/strtod", decimal_detail::fixedDigitsPrintf, decimal_detail::nearestDoubleStrtod,
     decimal_detail::scientificDigitsPrintf},
#if VELKOR_LIBRARY_DECIMAL
    {"to_chars/from_chars", decimal_detail::fixedDigitsToChars, decimal_detail::nearestDoubleFromChars,
     decimal_detail::scientificDigitsToChars},
#endif
};

long scaled(long base) {
  const char* env = std::getenv("VELKOR_DECIMAL_CASES");
  if (env == nullptr || *env == '\0') return base;
  const long n = std::atol(env);
  return n > 0 ? n * base / 100000 : base;
}

std::string digitsOf(const Implementation& impl, double a, int d) {
  char buffer[401];
  const std::size_t n = impl.fixed(a, d, std::span<char>(buffer));
  return std::string(buffer, n);
}

std::string scientificOf(const Implementation& impl, double a, int d) {
  char buffer[401];
  const std::size_t n = impl.scientific(a, d, std::span<char>(buffer));
  return std::string(buffer, n);
}

std::uint64_t bitsOf(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// ---- Hand-worked cases -------------------------------------------------------

struct DigitsCase {
  double a;
  int d;
  const char* expected;
};

// Exact binary ties go to the even digit; anything else to the nearest. The
// binary value decides: 0.1 is 0.1000000000000000055511151231257827..., 1e23 is
// 99999999999999991611392, 123.456 is 123.4560000000000030695446...
const DigitsCase kDigitsCases[] = {
    {0.0, 0, "0"},
    {0.0, 3, "0.000"},
    {3.0, 0, "3"},
    {0.5, 0, "0"},
    {1.5, 0, "2"},
    {2.5, 0, "2"},
    {0.25, 1, "0.2"},
    {0.75, 1, "0.8"},
    {0.125, 2, "0.12"},
    {0.375, 2, "0.38"},
    {0.0625, 3, "0.062"},
    {0.1875, 3, "0.188"},
    {12.34, 3, "12.340"},
    {0.1, 20, "0.10000000000000000555"},
    {0.1, 30, "0.100000000000000005551115123126"},
    {123.456, 10, "123.4560000000"},
    {1e22, 0, "10000000000000000000000"},
    {1e23, 0, "99999999999999991611392"},
    {1e23, 2, "99999999999999991611392.00"},
    {0x1p63, 1, "9223372036854775808.0"},
    {0x1p-10, 12, "0.000976562500"},
    {0x1p-10, 9, "0.000976562"},
    {0x3p-10, 9, "0.002929688"},
    {2.5, 40, "2.5000000000000000000000000000000000000000"},
    {kDenormalMin, 59, "0.00000000000000000000000000000000000000000000000000000000000"},
    {0.99999999999999989, 15, "1.000000000000000"},
    {9.5, 0, "10"},
};

TEST(FixedDigits, HandWorkedDigits) {
  for (const Implementation& impl : kImplementations) {
    for (const auto& c : kDigitsCases) {
      EXPECT_EQ(digitsOf(impl, c.a, c.d), c.expected) << impl.name << ": " << c.a << " at " << c.d;
    }
    // The largest double has 309 integer digits, the first of them 17976931348623157.
    const std::string max = digitsOf(impl, kMax, 2);
    EXPECT_EQ(max.size(), 309u + 3u) << impl.name;
    EXPECT_EQ(max.substr(0, 17), "17976931348623157") << impl.name;
    EXPECT_EQ(max.substr(309), ".00") << impl.name;
  }
}

// The significand rounded from the exact binary value: 1.25e-5 is
// 1.2500000000000000599e-05 (above the tie), 1.25e-7 is
// 1.2499999999999999434e-07 (below it); 2.5, 0.125 and 1e22 are exact, their ties to even; 9.5 rounds up
// into the next power of ten; the exponent has two digits, or three.
const DigitsCase kScientificCases[] = {
    {0.0, 4, "0.0000E+00"},          {1.0, 0, "1.E+00"},          {2.5, 0, "2.E+00"},
    {3.5, 0, "4.E+00"},              {0.125, 1, "1.2E-01"},       {0.375, 1, "3.8E-01"},
    {1.25e-5, 1, "1.3E-05"},         {1.25e-7, 1, "1.2E-07"},    {12345.678, 4, "1.2346E+04"},
    {9.5, 0, "1.E+01"},              {9.9999, 3, "1.000E+01"},    {1e22, 2, "1.00E+22"},
    {1e23, 16, "9.9999999999999992E+22"},                         {0.1, 20, "1.00000000000000005551E-01"},
    {1e-100, 3, "1.000E-100"},       {kMax, 4, "1.7977E+308"},    {kDenormalMin, 3, "4.941E-324"},
    {-0.0, 2, "0.00E+00"},
};

TEST(ScientificDigits, HandWorkedDigits) {
  for (const Implementation& impl : kImplementations) {
    for (const auto& c : kScientificCases) {
      EXPECT_EQ(scientificOf(impl, std::fabs(c.a), c.d), c.expected) << impl.name << ": " << c.a << " at " << c.d;
    }
    char buffer[12];
    EXPECT_EQ(impl.scientific(1.5, 4, std::span<char>(buffer, 11)), 10u) << impl.name;  // "1.5000E+00" and a zero
    EXPECT_EQ(impl.scientific(1.5, 4, std::span<char>(buffer, 10)), 0u) << impl.name;
  }
}

TEST(FixedDigits, ZeroWhenTheDigitsDoNotFit) {
  for (const Implementation& impl : kImplementations) {
    char buffer[8];
    EXPECT_EQ(impl.fixed(12.25, 2, std::span<char>(buffer, 6)), 5u) << impl.name;  // "12.25" and a zero
    EXPECT_EQ(std::string_view(buffer, 5), "12.25") << impl.name;
    EXPECT_EQ(impl.fixed(12.25, 2, std::span<char>(buffer, 5)), 0u) << impl.name;
    EXPECT_EQ(impl.fixed(1e300, 0, std::span<char>(buffer, 8)), 0u) << impl.name;
    EXPECT_EQ(impl.fixed(1.0, 0, std::span<char>()), 0u) << impl.name;
  }
}

struct NearestCase {
  const char* digits;
  long exponent;
  double expected;  // the compiler reads the same number from a literal
};

const NearestCase kNearestCases[] = {
    {"1", 0, 1.0},
    {"15", -1, 1.5},
    {"000123", -2, 1.23},
    {"0", 5, 0.0},
    {"000", -400, 0.0},
    {"1", 23, 1e23},
    {"1", -23, 1e-23},
    {"3555402", -6, 3.555402},
    {"9007199254740993", 0, 9007199254740992.0},  // 2^53 + 1: a tie, to the even 2^53
    {"9007199254740995", 0, 9007199254740996.0},  // 2^53 + 3: a tie, to the even 2^53 + 4
    {"17976931348623157", 292, 1.7976931348623157e308},
    {"17976931348623158", 292, kMax},             // below the threshold (2^54 - 1) 2^970
    {"17976931348623159", 292, kInf},             // beyond it
    {"49406564584124654", -340, kDenormalMin},
    {"24703282292062327", -340, 0.0},             // below half the smallest denormal
    {"24703282292062328", -340, kDenormalMin},    // above it
    {"22250738585072011", -324, 2.2250738585072011e-308},
    {"22250738585072012", -324, 2.2250738585072012e-308},
    {"4", -320, 4e-320},
    {"1", 1000000, kInf},
    {"1", -1000000, 0.0},
    {"12345678901234567890123456789", -10, 1234567890123456789.0123456789},
};

TEST(NearestDouble, HandWorkedValues) {
  for (const Implementation& impl : kImplementations) {
    for (const auto& c : kNearestCases) {
      const double got = impl.nearest(c.digits, c.exponent);
      EXPECT_EQ(bitsOf(got), bitsOf(c.expected)) << impl.name << ": " << c.digits << "e" << c.exponent << " read as " << got;
    }
  }
}

TEST(NearestDouble, NotANumberOutsideItsContract) {
  const std::string longest(kMaxDecimalDigits, '7');
  for (const Implementation& impl : kImplementations) {
    EXPECT_TRUE(std::isnan(impl.nearest("", 0))) << impl.name;
    EXPECT_TRUE(std::isnan(impl.nearest("12a", 0))) << impl.name;
    EXPECT_TRUE(std::isnan(impl.nearest("1.5", 0))) << impl.name;
    EXPECT_TRUE(std::isnan(impl.nearest("-1", 0))) << impl.name;
    EXPECT_TRUE(std::isnan(impl.nearest(longest + "7", 0))) << impl.name;
    EXPECT_TRUE(std::isfinite(impl.nearest(longest, -127))) << impl.name;
  }
}

// ---- Cases for the reference and the comparison ------------------------------

struct DigitsInput {
  double a;
  int d;
};

// Any bit pattern (huge, tiny, denormal), decimal-looking values, exact ties at
// d decimals (odd multiples of 2^-(d+1)) and their neighbours, integers near
// 2^63, and d from 0 to 59 (the decimals of any field), small ones most often.
DigitsInput randomDigitsInput(std::mt19937_64& rng) {
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int d = uniform(0, 3) == 0 ? uniform(0, 59) : uniform(0, 12);
  double a = 0.0;
  switch (uniform(0, 5)) {
    case 0: {
      do {
        const std::uint64_t bits = rng() >> 1;  // not negative
        std::memcpy(&a, &bits, sizeof a);
      } while (!std::isfinite(a));
      break;
    }
    case 1:
      a = std::uniform_real_distribution<double>(0.0, 10.0)(rng) * std::pow(10.0, uniform(-25, 25));
      break;
    case 2: {
      const auto odd = static_cast<double>((rng() >> uniform(11, 62)) | 1);
      a = std::ldexp(odd, -(d + 1));  // a 10^d ends in exactly one half
      if (uniform(0, 2) == 0) a = std::nextafter(a, uniform(0, 1) ? kInf : 0.0);
      break;
    }
    case 3:
      a = std::ldexp(static_cast<double>(rng() >> 11), uniform(-1074, 971));
      break;
    case 4:
      a = std::ldexp(1.0, 63) + static_cast<double>(uniform(-4096, 4096)) * 1024.0;
      break;
    default:
      a = std::round(std::uniform_real_distribution<double>(0.0, 1e6)(rng) * 1024.0) / 1024.0;
      break;
  }
  return {a, d};
}

struct DecimalInput {
  std::string digits;
  long exponent;
};

void incrementDigits(std::string& s) {
  for (std::size_t i = s.size(); i-- > 0;) {
    if (s[i] != '9') {
      ++s[i];
      return;
    }
    s[i] = '0';
  }
  s.insert(0, 1, '1');
}
void decrementDigits(std::string& s) {  // s holds a non-zero digit
  for (std::size_t i = s.size(); i-- > 0;) {
    if (s[i] != '0') {
      --s[i];
      return;
    }
    s[i] = '9';
  }
}

// At most kMaxDecimalDigits digits: longer ones are cut, which moves the value
// down by less than one unit of the last digit kept.
DecimalInput fitted(exact::Decimal v) {
  if (v.digits.size() > kMaxDecimalDigits) {
    v.exponent += static_cast<long>(v.digits.size() - kMaxDecimalDigits);
    v.digits.resize(kMaxDecimalDigits);
  }
  return {v.digits, v.exponent};
}

// Random digit strings of 1 to 20 digits over the whole range; the 17
// significant digits of random doubles, one unit off either way; midpoints
// between neighbouring doubles (exact ties where they have at most 128 digits,
// near ties where they are cut), just above and below; the midpoints of
// denormals; the overflow threshold; huge exponents; leading zeros.
DecimalInput randomDecimalInput(std::mt19937_64& rng) {
  auto uniform = [&](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng); };
  auto randomDouble = [&] {
    double x;
    do {
      const std::uint64_t bits = rng() >> 1;
      std::memcpy(&x, &bits, sizeof x);
    } while (!std::isfinite(x) || x == 0.0);
    return x;
  };
  DecimalInput in;
  switch (uniform(0, 6)) {
    case 0: {
      const long n = uniform(1, 20);
      for (long i = 0; i < n; ++i) in.digits.push_back(static_cast<char>('0' + uniform(0, 9)));
      in.exponent = uniform(-360, 330);
      break;
    }
    case 1: {
      const exact::Binary b = exact::binaryOf(randomDouble());
      exact::Decimal v = exact::exactDecimal(b.m, b.e);
      v.exponent += static_cast<long>(v.digits.size()) - 17;
      v.digits.resize(17, '0');
      const long step = uniform(-1, 1);
      if (step > 0) incrementDigits(v.digits);
      if (step < 0 && v.digits.find_first_not_of('0') != std::string::npos) decrementDigits(v.digits);
      in = {v.digits, v.exponent};
      break;
    }
    case 2:
    case 3: {
      // The midpoint (2m + 1) 2^(e-1) above a double m 2^e of moderate size,
      // or of a denormal (e = -1074).
      exact::Binary b = exact::binaryOf(uniform(0, 3) == 0 ? std::ldexp(static_cast<double>(rng() >> 12), -1074)
                                                          : std::ldexp(1.0 + std::ldexp(static_cast<double>(rng() >> 12), -52),
                                                                       static_cast<int>(uniform(-200, 300))));
      exact::Decimal mid = exact::exactDecimal(2 * b.m + 1, b.e - 1);
      in = fitted(mid);
      const long side = uniform(-1, 1);
      if (side > 0) {
        in.digits += "1";  // just above the midpoint
        --in.exponent;
        if (in.digits.size() > kMaxDecimalDigits) {
          in.digits.pop_back();
          ++in.exponent;
          incrementDigits(in.digits);
        }
      } else if (side < 0) {
        decrementDigits(in.digits);  // just below it
      }
      if (in.digits.size() > kMaxDecimalDigits) in = fitted({in.digits, in.exponent});
      break;
    }
    case 4: {
      // Around the threshold (2^54 - 1) 2^970 beyond which values overflow.
      in = fitted(exact::exactDecimal((std::uint64_t{1} << 54) - 1, 970));
      const long cut = uniform(17, static_cast<long>(in.digits.size()));
      in.exponent += static_cast<long>(in.digits.size()) - cut;
      in.digits.resize(static_cast<std::size_t>(cut));
      if (uniform(0, 1)) incrementDigits(in.digits);
      break;
    }
    case 5: {
      const long n = uniform(1, 17);
      for (long i = 0; i < n; ++i) in.digits.push_back(static_cast<char>('0' + uniform(1, 9)));
      in.exponent = uniform(0, 1) ? uniform(300, 2000000) : -uniform(300, 2000000);
      break;
    }
    default: {
      const long n = uniform(1, 30);
      in.digits.assign(static_cast<std::size_t>(uniform(0, 40)), '0');
      for (long i = 0; i < n; ++i) in.digits.push_back(static_cast<char>('0' + uniform(0, 9)));
      in.exponent = uniform(-340, 310);
      break;
    }
  }
  return in;
}

// ---- Against the exact reference ---------------------------------------------

TEST(FixedDigits, AgreesWithTheExactDigits) {
  std::mt19937_64 rng(20261222);
  const long count = scaled(100000);
  for (long k = 0; k < count; ++k) {
    const DigitsInput in = randomDigitsInput(rng);
    const std::string expected = exact::fixedDigits(in.a, in.d);
    for (const Implementation& impl : kImplementations) {
      ASSERT_EQ(digitsOf(impl, in.a, in.d), expected) << impl.name << ": " << std::hexfloat << in.a << " at " << in.d;
    }
  }
}

TEST(NearestDouble, AgreesWithTheExactRounding) {
  std::mt19937_64 rng(4242);
  const long count = scaled(100000);
  for (long k = 0; k < count; ++k) {
    const DecimalInput in = randomDecimalInput(rng);
    for (const Implementation& impl : kImplementations) {
      const double got = impl.nearest(in.digits, in.exponent);
      ASSERT_TRUE(exact::isNearestDouble(got, in.digits, in.exponent))
          << impl.name << ": " << in.digits << "e" << in.exponent << " read as " << std::hexfloat << got;
    }
    // The reference accepts no neighbour of the answer.
    const double x = nearestDouble(in.digits, in.exponent);
    if (x < kInf) {
      ASSERT_FALSE(exact::isNearestDouble(std::nextafter(x, kInf), in.digits, in.exponent)) << in.digits;
    }
    if (x > 0.0) {
      ASSERT_FALSE(exact::isNearestDouble(std::nextafter(x, 0.0), in.digits, in.exponent)) << in.digits;
    }
  }
}

// The reference itself, on what is known by hand: ties, the boundaries below a
// power of two and at the ends of the range.
TEST(ExactReference, KnowsTheEasyCases) {
  EXPECT_EQ(exact::fixedDigits(2.5, 0), "2");
  EXPECT_EQ(exact::fixedDigits(0.375, 2), "0.38");
  EXPECT_EQ(exact::fixedDigits(1e23, 0), "99999999999999991611392");
  EXPECT_TRUE(exact::isNearestDouble(1.0, "1", 0));
  EXPECT_FALSE(exact::isNearestDouble(std::nextafter(1.0, 2.0), "1", 0));
  EXPECT_FALSE(exact::isNearestDouble(std::nextafter(1.0, 0.0), "1", 0));
  EXPECT_TRUE(exact::isNearestDouble(9007199254740992.0, "9007199254740993", 0));
  EXPECT_FALSE(exact::isNearestDouble(9007199254740994.0, "9007199254740993", 0));
  EXPECT_TRUE(exact::isNearestDouble(kMax, "17976931348623158", 292));
  EXPECT_TRUE(exact::isNearestDouble(kInf, "17976931348623159", 292));
  EXPECT_TRUE(exact::isNearestDouble(0.0, "24703282292062327", -340));
  EXPECT_TRUE(exact::isNearestDouble(kDenormalMin, "24703282292062328", -340));
  // Below 1, a power of two: the neighbour below is half as far.
  EXPECT_TRUE(exact::isNearestDouble(1.0, "99999999999999998", -17));
  EXPECT_EQ(exact::exactDecimal(3, -2).digits, "75");
}

// ---- The two implementations against each other ------------------------------

#if VELKOR_LIBRARY_DECIMAL

TEST(DecimalImplementations, AgreeOverMillionsOfCases) {
  std::mt19937_64 rng(1307);
  const long count = scaled(100000) * 20;
  char a[401], b[401];
  for (long k = 0; k < count; ++k) {
    const DigitsInput in = randomDigitsInput(rng);
    const std::size_t na = decimal_detail::fixedDigitsPrintf(in.a, in.d, std::span<char>(a));
    const std::size_t nb = decimal_detail::fixedDigitsToChars(in.a, in.d, std::span<char>(b));
    ASSERT_EQ(std::string_view(a, na), std::string_view(b, nb)) << std::hexfloat << in.a << " at " << in.d;
    const std::size_t sa = decimal_detail::scientificDigitsPrintf(in.a, in.d, std::span<char>(a));
    const std::size_t sb = decimal_detail::scientificDigitsToChars(in.a, in.d, std::span<char>(b));
    ASSERT_EQ(std::string_view(a, sa), std::string_view(b, sb)) << std::hexfloat << in.a << " at " << in.d << ", ES";
  }
  // Decimal strings: the hard cases above, and plain random ones of up to 128
  // digits at any exponent a field can reach.
  for (long k = 0; k < count; ++k) {
    DecimalInput in;
    if (k % 4 == 0) {
      in = randomDecimalInput(rng);
    } else {
      const auto n = std::uniform_int_distribution<std::size_t>(1, k % 4 == 1 ? kMaxDecimalDigits : 17)(rng);
      for (std::size_t i = 0; i < n; ++i) in.digits.push_back(static_cast<char>('0' + rng() % 10));
      in.exponent = std::uniform_int_distribution<long>(-460, 330)(rng);
    }
    const double x = decimal_detail::nearestDoubleStrtod(in.digits, in.exponent);
    const double y = decimal_detail::nearestDoubleFromChars(in.digits, in.exponent);
    ASSERT_EQ(bitsOf(x), bitsOf(y)) << in.digits << "e" << in.exponent;
  }
}

#endif

// ---- Decimals of any length ----------------------------------------------------

// Decimals longer than nearestDouble takes, where the digits far beyond the
// 768th decide: midpoints between neighbouring doubles (of moderate size, of
// denormals, the overflow threshold) followed by a long run of zeros and a
// last 1 (just above) or preceded by one unit less and a long run of nines
// (just below), and plain midpoints with trailing zeros (exact ties, to even).
TEST(NearestDoubleOfAnyLength, AgreesWithTheExactRoundingFarBeyondTheDigitsKept) {
  std::mt19937_64 rng(7770);
  auto uniform = [&](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng); };
  const long count = scaled(2000);
  for (long k = 0; k < count; ++k) {
    exact::Decimal mid;
    switch (k % 3) {
      case 0: {
        const exact::Binary b = exact::binaryOf(std::ldexp(1.0 + std::ldexp(static_cast<double>(rng() >> 12), -52),
                                                           static_cast<int>(uniform(-1000, 1000))));
        mid = exact::exactDecimal(2 * b.m + 1, b.e - 1);
        break;
      }
      case 1: {
        const exact::Binary b = exact::binaryOf(std::ldexp(static_cast<double>(rng() >> 12), -1074));
        mid = exact::exactDecimal(2 * b.m + 1, b.e - 1);
        break;
      }
      default:
        mid = exact::exactDecimal((std::uint64_t{1} << 54) - 1, 970);  // the overflow threshold
    }
    const long tail = uniform(800, 1200);
    std::string digits = mid.digits;
    long exponent = mid.exponent;
    switch (uniform(0, 2)) {
      case 0:
        digits += std::string(static_cast<std::size_t>(tail), '0') + "1";
        exponent -= tail + 1;
        break;
      case 1:
        decrementDigits(digits);
        digits += std::string(static_cast<std::size_t>(tail), '9');
        exponent -= tail;
        break;
      default:
        digits += std::string(static_cast<std::size_t>(tail), '0');
        exponent -= tail;
    }
    if (uniform(0, 1)) digits.insert(0, static_cast<std::size_t>(uniform(1, 50)), '0');
    const double got = nearestDoubleOfAnyLength(digits, exponent);
    ASSERT_TRUE(exact::isNearestDouble(got, digits, exponent))
        << digits.size() << " digits e" << exponent << " read as " << std::hexfloat << got;
  }
}

TEST(NearestDoubleOfAnyLength, AsNearestDoubleWhereBothRead) {
  for (const auto& c : kNearestCases) {
    EXPECT_EQ(bitsOf(nearestDoubleOfAnyLength(c.digits, c.exponent)), bitsOf(c.expected)) << c.digits;
  }
  EXPECT_EQ(nearestDoubleOfAnyLength(std::string(5000, '0'), 7), 0.0);
  std::string oneAndZeros(3001, '0');  // "1000...0", built in place (GCC 12's false -Wrestrict at -O3)
  oneAndZeros[0] = '1';
  EXPECT_EQ(nearestDoubleOfAnyLength(oneAndZeros, -3000), 1.0);
  EXPECT_EQ(nearestDoubleOfAnyLength("1", 100000000), kInf);
  EXPECT_EQ(nearestDoubleOfAnyLength("1", -100000000), 0.0);
  EXPECT_TRUE(std::isnan(nearestDoubleOfAnyLength("", 0)));
  EXPECT_TRUE(std::isnan(nearestDoubleOfAnyLength("1.5", 0)));
}

// ---- Locale ------------------------------------------------------------------

// A locale whose decimal point is not '.', made with localedef in the folder
// given where none is installed; nullptr when neither can be had.
const char* otherDecimalPointLocale([[maybe_unused]] const std::filesystem::path& folder) {
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "nl_NL.UTF-8"};
  auto usable = [](const char* name) {
    return std::setlocale(LC_NUMERIC, name) != nullptr && std::strcmp(std::localeconv()->decimal_point, ".") != 0;
  };
  for (const char* name : names) {
    if (usable(name)) return name;
  }
#ifndef __EMSCRIPTEN__
  std::filesystem::create_directories(folder);
  const std::string make =
      "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(make.c_str()) == 0 && ::setenv("LOCPATH", folder.c_str(), 1) == 0 && usable("de_DE.UTF-8"))
    return "de_DE.UTF-8";
#endif
  return nullptr;
}

// Under a locale whose decimal point is a comma, both conversions give what
// they give in the C locale. Skipped where no such locale can be had.
TEST(DecimalConversions, DoNotDependOnTheLocale) {
  const auto folder = std::filesystem::temp_directory_path() / ("velkor_locale_" + std::to_string(::getpid()));
  const char* chosen = otherDecimalPointLocale(folder);
  if (chosen != nullptr) {
    for (const Implementation& impl : kImplementations) {
      for (const auto& c : kDigitsCases) {
        EXPECT_EQ(digitsOf(impl, c.a, c.d), c.expected) << impl.name << " in " << chosen;
      }
      for (const auto& c : kScientificCases) {
        EXPECT_EQ(scientificOf(impl, std::fabs(c.a), c.d), c.expected) << impl.name << " in " << chosen;
      }
      for (const auto& c : kNearestCases) {
        EXPECT_EQ(bitsOf(impl.nearest(c.digits, c.exponent)), bitsOf(c.expected)) << impl.name << " in " << chosen;
      }
    }
  }
  std::setlocale(LC_NUMERIC, "C");
  std::filesystem::remove_all(folder);
  if (chosen == nullptr) GTEST_SKIP() << "no locale with another decimal point can be had";
}

}  // namespace
}  // namespace velkor
