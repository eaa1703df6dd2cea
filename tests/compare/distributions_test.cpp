// The F, chi-squared and runs distributions: against scipy's values
// (distribution_values.h, written by distribution_values.py), against closed
// forms, and the runs distribution against a count of every order of the signs.
#include "velkor/distributions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "compare/distribution_values.h"

namespace velkor {
namespace {

namespace ref = test::distributions;

// Relative agreement with scipy: both evaluate continued fractions in double
// precision, each to about 1e-14; the logarithms of the gamma functions in
// the front factor cost a few more digits at large degrees of freedom.
void expectClose(double got, double expected, double relative, const char* what) {
  EXPECT_NEAR(got, expected, relative * std::fabs(expected) + 1e-300) << what;
}

TEST(Distributions, FUpperTailIsScipys) {
  for (const ref::FTail& c : ref::kFTails) {
    SCOPED_TRACE(testing::Message() << "F(" << c.d1 << ", " << c.d2 << ") > " << c.f);
    expectClose(fUpperTail(c.f, c.d1, c.d2), c.p, 1e-12, "tail");
  }
}

TEST(Distributions, FQuantileIsScipys) {
  for (const ref::FQuantile& c : ref::kFQuantiles) {
    SCOPED_TRACE(testing::Message() << "p " << c.p << " of F(" << c.d1 << ", " << c.d2 << ")");
    expectClose(fQuantile(c.p, c.d1, c.d2), c.f, 1e-11, "quantile");
  }
}

TEST(Distributions, ChiSquaredTailsAreScipys) {
  for (const ref::ChiSquared& c : ref::kChiSquared) {
    SCOPED_TRACE(testing::Message() << "chi2(" << c.nu << ") at " << c.x);
    expectClose(chiSquaredUpperTail(c.x, c.nu), c.upper, 1e-12, "upper");
    expectClose(chiSquaredLowerTail(c.x, c.nu), c.lower, 1e-12, "lower");
  }
  for (const ref::ChiSquaredQuantile& c : ref::kChiSquaredQuantiles) {
    SCOPED_TRACE(testing::Message() << "p " << c.p << " of chi2(" << c.nu << ")");
    expectClose(chiSquaredQuantile(c.p, c.nu), c.x, 1e-11, "quantile");
  }
}

// I_x(1, 1) = x, I_x(a, 1) = x^a, I_x(1, b) = 1 - (1 - x)^b, and the symmetry
// I_x(a, b) = 1 - I_(1-x)(b, a).
TEST(Distributions, IncompleteBetaClosedForms) {
  for (const double x : {0.0, 1e-6, 0.1, 0.3, 0.5, 0.77, 0.9, 1.0}) {
    EXPECT_NEAR(regularizedBeta(1.0, 1.0, x), x, 1e-15) << x;
    EXPECT_NEAR(regularizedBeta(3.5, 1.0, x), std::pow(x, 3.5), 1e-15) << x;
    EXPECT_NEAR(regularizedBeta(1.0, 2.5, x), 1.0 - std::pow(1.0 - x, 2.5), 1e-15) << x;
  }
  // Where 1 - x keeps the digits of x (near 0 it does not, and the steep I_x
  // carries that rounding into the sum).
  for (const double x : {0.1, 0.3, 0.5, 0.77, 0.9}) {
    for (const auto& [a, b] : {std::pair{0.5, 6.5}, std::pair{7.0, 1.5}, std::pair{40.0, 60.0}}) {
      EXPECT_NEAR(regularizedBeta(a, b, x) + regularizedBeta(b, a, 1.0 - x), 1.0, 1e-14) << a << " " << b << " " << x;
    }
  }
}

// The upper tail of F(2, d2) is (1 + 2f/d2)^(-d2/2); chi-squared with 2
// degrees of freedom has the tail exp(-x/2), so its quantile is -2 ln(1 - p).
TEST(Distributions, ClosedFormsOfTwoDegrees) {
  for (const double d2 : {1.0, 4.0, 17.0, 200.0}) {
    for (const double f : {0.1, 1.0, 3.0, 40.0}) {
      const double exact = std::pow(1.0 + 2.0 * f / d2, -d2 / 2.0);
      EXPECT_NEAR(fUpperTail(f, 2.0, d2), exact, 1e-13 * exact) << d2 << " " << f;
    }
  }
  for (const double x : {1e-4, 0.5, 2.3, 9.0, 60.0}) {
    EXPECT_NEAR(chiSquaredUpperTail(x, 2.0), std::exp(-x / 2.0), 1e-14 * std::exp(-x / 2.0)) << x;
  }
  for (const double p : {0.683, 0.954}) EXPECT_NEAR(chiSquaredQuantile(p, 2.0), -2.0 * std::log(1.0 - p), 1e-12);
}

// Published upper 5 % points of F, to their printed digits.
TEST(Distributions, FivePerCentPointsOfTheTables) {
  struct Point {
    double d1, d2, f;
  };
  const Point points[] = {{1, 1, 161.45}, {1, 5, 6.61}, {1, 13, 4.67}, {1, 30, 4.17}, {2, 10, 4.10},
                          {3, 20, 3.10},  {4, 12, 3.26}, {10, 10, 2.98}};
  for (const Point& p : points) EXPECT_NEAR(fQuantile(0.95, p.d1, p.d2), p.f, 0.005) << p.d1 << " " << p.d2;
}

TEST(Distributions, EdgesOfTheDomain) {
  EXPECT_EQ(fUpperTail(-1.0, 1.0, 10.0), 1.0);
  EXPECT_EQ(fUpperTail(0.0, 1.0, 10.0), 1.0);
  EXPECT_EQ(fUpperTail(INFINITY, 1.0, 10.0), 0.0);
  EXPECT_EQ(chiSquaredUpperTail(0.0, 3.0), 1.0);
  EXPECT_EQ(chiSquaredLowerTail(-2.0, 3.0), 0.0);
  EXPECT_EQ(fQuantile(0.0, 2.0, 5.0), 0.0);
  for (const double bad : {fUpperTail(1.0, 0.0, 10.0), fUpperTail(1.0, 1.0, -2.0), fUpperTail(NAN, 1.0, 10.0),
                           chiSquaredUpperTail(1.0, 0.0), fQuantile(1.0, 2.0, 5.0), fQuantile(-0.1, 2.0, 5.0),
                           chiSquaredQuantile(NAN, 2.0), regularizedBeta(0.0, 1.0, 0.5),
                           regularizedBeta(1.0, 1.0, 1.5), regularizedGammaLower(-1.0, 1.0),
                           runsLowerTail(3, 0, 4)}) {
    EXPECT_TRUE(std::isnan(bad));
  }
}

// Every order of n+ plus and n- minus signs, counted by its number of runs.
std::map<int, long> countRuns(int positive, int negative) {
  std::vector<int> signs(positive, 1);
  signs.resize(positive + negative, -1);
  std::sort(signs.begin(), signs.end());
  std::map<int, long> count;
  do {
    int runs = 1;
    for (std::size_t i = 1; i < signs.size(); ++i) runs += signs[i] != signs[i - 1];
    ++count[runs];
  } while (std::next_permutation(signs.begin(), signs.end()));
  return count;
}

TEST(Distributions, RunsDistributionCountsEveryOrder) {
  const std::pair<int, int> cases[] = {{1, 1}, {1, 5}, {2, 3}, {5, 5}, {6, 6}, {4, 9}, {7, 8}, {3, 12}};
  for (const auto& [positive, negative] : cases) {
    SCOPED_TRACE(testing::Message() << positive << " + and " << negative << " -");
    const std::map<int, long> count = countRuns(positive, negative);
    long total = 0;
    double mean = 0.0;
    for (const auto& [runs, n] : count) {
      total += n;
      mean += static_cast<double>(runs) * n;
    }
    mean /= static_cast<double>(total);
    long atMost = 0;
    for (int r = 1; r <= positive + negative; ++r) {
      if (count.contains(r)) atMost += count.at(r);
      const double exact = static_cast<double>(atMost) / static_cast<double>(total);
      EXPECT_NEAR(runsLowerTail(r, positive, negative), exact, 1e-13) << r << " runs";
    }
    EXPECT_NEAR(runsExpected(positive, negative), mean, 1e-12);
  }
}

// Runs summed over sequences: against the exact fractions of the script, and
// against every pair of orders of two small sequences counted here.
TEST(Distributions, RunsSummedOverSequencesAreExact) {
  for (const ref::RunsSum& c : ref::kRunsSums) {
    std::vector<SignCounts> sequences;
    for (int i = 0; i < c.count; ++i) sequences.push_back({c.plus[i], c.minus[i]});
    SCOPED_TRACE(testing::Message() << c.runs << " runs over " << c.count << " sequences");
    EXPECT_NEAR(runsSumLowerTail(c.runs, sequences), c.p, 1e-13);
  }
  const std::pair<int, int> first{3, 4};
  const std::pair<int, int> second{5, 2};
  const std::map<int, long> a = countRuns(first.first, first.second);
  const std::map<int, long> b = countRuns(second.first, second.second);
  std::map<int, long> sum;
  long total = 0;
  double mean = 0.0;
  for (const auto& [ra, na] : a) {
    for (const auto& [rb, nb] : b) {
      sum[ra + rb] += na * nb;
      total += na * nb;
      mean += static_cast<double>(ra + rb) * na * nb;
    }
  }
  const SignCounts both[] = {{first.first, first.second}, {second.first, second.second}};
  long atMost = 0;
  for (int r = 2; r <= 14; ++r) {
    if (sum.contains(r)) atMost += sum.at(r);
    EXPECT_NEAR(runsSumLowerTail(r, both), static_cast<double>(atMost) / total, 1e-13) << r;
  }
  EXPECT_NEAR(runsSumExpected(both), mean / total, 1e-12);
  // One sequence is the runs distribution itself; one sign is 1 run, none 0.
  const SignCounts one[] = {{6, 6}};
  for (int r = 2; r <= 12; ++r) EXPECT_DOUBLE_EQ(runsSumLowerTail(r, one), runsLowerTail(r, 6, 6)) << r;
  const SignCounts plain[] = {{0, 4}, {0, 0}, {3, 0}};
  EXPECT_EQ(runsSumLowerTail(1, plain), 0.0);
  EXPECT_EQ(runsSumLowerTail(2, plain), 1.0);
  EXPECT_EQ(runsSumExpected(plain), 2.0);
  const SignCounts bad[] = {{2, 2}, {-1, 3}};
  EXPECT_TRUE(std::isnan(runsSumLowerTail(3, bad)));
  EXPECT_TRUE(std::isnan(runsSumExpected(bad)));
}

}  // namespace
}  // namespace velkor

namespace velkor {
namespace {

// Student's t in closed form for 1 and 2 degrees of freedom: the Cauchy
// distribution, |T| <= tan(pi level / 2), and t = level sqrt(2 / (1 - level^2));
// many degrees of freedom approach the normal quantile (1.959964 at 95 %).
TEST(Distributions, StudentTQuantileOfItsClosedForms) {
  const double pi = std::acos(-1.0);
  for (const double level : {0.1, 0.5, 0.6826894921370859, 0.9, 0.95, 0.99}) {
    const double cauchy = std::tan(pi * level / 2.0);
    EXPECT_NEAR(studentTQuantile(level, 1.0), cauchy, 1e-10 * cauchy) << level;
    const double two = level * std::sqrt(2.0 / (1.0 - level * level));
    EXPECT_NEAR(studentTQuantile(level, 2.0), two, 1e-10 * two) << level;
  }
  EXPECT_NEAR(studentTQuantile(0.95, 1e7), 1.959963984540054, 1e-6);
  // Published two-sided 95 % points: 2.228 for 10, 2.042 for 30 degrees.
  EXPECT_NEAR(studentTQuantile(0.95, 10.0), 2.228, 0.0005);
  EXPECT_NEAR(studentTQuantile(0.95, 30.0), 2.042, 0.0005);
  EXPECT_EQ(studentTQuantile(0.0, 5.0), 0.0);
  EXPECT_TRUE(std::isnan(studentTQuantile(1.0, 5.0)));
  EXPECT_TRUE(std::isnan(studentTQuantile(0.9, 0.0)));
}

TEST(Distributions, NormalLevelIsTheErrorFunction) {
  for (const double k : {0.0, 0.5, 1.0, 2.0, 3.0}) {
    EXPECT_NEAR(normalLevel(k), std::erf(k / std::sqrt(2.0)), 1e-13) << k;
  }
  EXPECT_TRUE(std::isnan(normalLevel(NAN)));
  EXPECT_NEAR(normalQuantile(0.95), 1.959963984540054, 1e-9);
  for (const double k : {0.5, 1.0, 2.0, 3.0}) EXPECT_NEAR(normalQuantile(normalLevel(k)), k, 1e-9) << k;
}

}  // namespace
}  // namespace velkor
