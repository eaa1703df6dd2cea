// The F, chi-squared and runs distributions of velkor/distributions.h.
#include "velkor/distributions.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace velkor {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Stops a continued fraction's denominators from vanishing (modified Lentz).
constexpr double kTiny = 1e-300;
// A continued fraction or series has converged when a step changes it by less
// than this, relatively.
constexpr double kEpsilon = 1e-16;
constexpr int kMaxTerms = 10000;

double guarded(double x) { return std::fabs(x) < kTiny ? kTiny : x; }

// The continued fraction of I_x(a, b) (x^a y^b / (a B(a, b)) times it), with
// y = 1 - x given apart so that neither loses digits to the other:
//   1 / (1 + d1 / (1 + d2 / (1 + ...))),
//   d(2m+1) = -(a + m)(a + b + m) x / ((a + 2m)(a + 2m + 1)),
//   d(2m)   = m (b - m) x / ((a + 2m - 1)(a + 2m)).
// It converges fast for x below (a + 1) / (a + b + 2).
double betaFraction(double a, double b, double x) {
  double c = 1.0;
  double d = 1.0 / guarded(1.0 - (a + b) * x / (a + 1.0));
  double h = d;
  for (int m = 1; m <= kMaxTerms; ++m) {
    const double m2 = 2.0 * m;
    const double even = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
    d = 1.0 / guarded(1.0 + even * d);
    c = guarded(1.0 + even / c);
    h *= d * c;
    const double odd = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
    d = 1.0 / guarded(1.0 + odd * d);
    c = guarded(1.0 + odd / c);
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1.0) < kEpsilon) break;
  }
  return h;
}

// x^a y^b / B(a, b), in logarithms.
double betaFront(double a, double b, double x, double y) {
  return std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log(y));
}

// I_x(a, b) with y = 1 - x: the fraction where it converges, else through the
// symmetry I_x(a, b) = 1 - I_y(b, a).
double betaOf(double a, double b, double x, double y) {
  if (!(a > 0.0) || !(b > 0.0) || !(x >= 0.0) || !(y >= 0.0)) return kNaN;
  if (x == 0.0) return 0.0;
  if (y == 0.0) return 1.0;
  const double front = betaFront(a, b, x, y);
  if (x < (a + 1.0) / (a + b + 2.0)) return front * betaFraction(a, b, x) / a;
  return 1.0 - front * betaFraction(b, a, y) / b;
}

// 1 - I_x(a, b) as I_y(b, a), so that a complement near 0 keeps its digits.
double betaComplement(double a, double b, double x, double y) {
  if (!(a > 0.0) || !(b > 0.0) || !(x >= 0.0) || !(y >= 0.0)) return kNaN;
  return betaOf(b, a, y, x);
}

// P(a, x) by its series e^-x x^a / Gamma(a + 1) (1 + x/(a+1) + x^2/((a+1)(a+2)) + ...),
// for x below a + 1.
double gammaSeries(double a, double x) {
  double term = 1.0 / a;
  double sum = term;
  for (int n = 1; n <= kMaxTerms; ++n) {
    term *= x / (a + n);
    sum += term;
    if (std::fabs(term) < std::fabs(sum) * kEpsilon) break;
  }
  return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Q(a, x) by its continued fraction e^-x x^a / Gamma(a) /
// (x + 1 - a - 1 (1 - a) / (x + 3 - a - 2 (2 - a) / (x + 5 - a - ...))), for x
// at or above a + 1.
double gammaFraction(double a, double x) {
  double b = x + 1.0 - a;
  double c = 1.0 / kTiny;
  double d = 1.0 / guarded(b);
  double h = d;
  for (int n = 1; n <= kMaxTerms; ++n) {
    const double an = -n * (n - a);
    b += 2.0;
    d = 1.0 / guarded(an * d + b);
    c = guarded(b + an / c);
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1.0) < kEpsilon) break;
  }
  return h * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// The x in [0, infinity) at which the increasing `lower`(x) reaches p, by
// bisection: a bracket doubled until it holds p, then halved to the last bit.
template <class Lower>
double quantileOf(double p, Lower lower) {
  if (!(p >= 0.0) || !(p < 1.0)) return kNaN;
  if (p == 0.0) return 0.0;
  double lo = 0.0;
  double hi = 1.0;
  while (lower(hi) < p) {
    lo = hi;
    hi *= 2.0;
    if (!std::isfinite(hi)) return kNaN;
  }
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (mid <= lo || mid >= hi) break;
    if (lower(mid) < p) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return 0.5 * (lo + hi);
}

// log C(n, k).
double logBinomial(int n, int k) {
  return std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0);
}

// The number of ways of cutting n things into k non-empty blocks in order,
// C(n - 1, k - 1), in logarithms; minus infinity where there is none.
double logCompositions(int n, int k) {
  if (k < 1 || k > n) return -std::numeric_limits<double>::infinity();
  return logBinomial(n - 1, k - 1);
}

}  // namespace

double regularizedBeta(double a, double b, double x) { return betaOf(a, b, x, 1.0 - x); }

double regularizedGammaLower(double a, double x) {
  if (!(a > 0.0) || !(x >= 0.0)) return kNaN;
  if (x == 0.0) return 0.0;
  if (std::isinf(x)) return 1.0;
  return x < a + 1.0 ? gammaSeries(a, x) : 1.0 - gammaFraction(a, x);
}

double regularizedGammaUpper(double a, double x) {
  if (!(a > 0.0) || !(x >= 0.0)) return kNaN;
  if (x == 0.0) return 1.0;
  if (std::isinf(x)) return 0.0;
  return x < a + 1.0 ? 1.0 - gammaSeries(a, x) : gammaFraction(a, x);
}

// F = (X1 / d1) / (X2 / d2) exceeds f when the beta variable X2 / (X2 + X1)
// with parameters (d2/2, d1/2) is below x = d2 / (d2 + d1 f).
double fUpperTail(double f, double d1, double d2) {
  if (!(d1 > 0.0) || !(d2 > 0.0) || std::isnan(f)) return kNaN;
  if (f <= 0.0) return 1.0;
  if (std::isinf(f)) return 0.0;
  const double denominator = d2 + d1 * f;
  return betaOf(d2 / 2.0, d1 / 2.0, d2 / denominator, d1 * f / denominator);
}

double fQuantile(double p, double d1, double d2) {
  if (!(d1 > 0.0) || !(d2 > 0.0)) return kNaN;
  return quantileOf(p, [&](double f) {
    const double denominator = d2 + d1 * f;
    return betaComplement(d2 / 2.0, d1 / 2.0, d2 / denominator, d1 * f / denominator);
  });
}

double chiSquaredUpperTail(double x, double nu) {
  if (!(nu > 0.0) || std::isnan(x)) return kNaN;
  if (x <= 0.0) return 1.0;
  return regularizedGammaUpper(nu / 2.0, x / 2.0);
}

double chiSquaredLowerTail(double x, double nu) {
  if (!(nu > 0.0) || std::isnan(x)) return kNaN;
  if (x <= 0.0) return 0.0;
  return regularizedGammaLower(nu / 2.0, x / 2.0);
}

double chiSquaredQuantile(double p, double nu) {
  if (!(nu > 0.0)) return kNaN;
  return quantileOf(p, [&](double x) { return chiSquaredLowerTail(x, nu); });
}

double studentTQuantile(double level, double nu) {
  if (!(nu > 0.0) || !(level >= 0.0 && level < 1.0)) return kNaN;
  // |T| <= t exactly when T^2 <= t^2, and T^2 follows F(1, nu).
  return std::sqrt(fQuantile(level, 1.0, nu));
}

double normalQuantile(double level) {
  if (!(level >= 0.0 && level < 1.0)) return kNaN;
  return std::sqrt(chiSquaredQuantile(level, 1.0));
}

double normalLevel(double sigmas) {
  if (std::isnan(sigmas)) return kNaN;
  // |Z| <= k exactly when Z^2 <= k^2, and Z^2 follows chi-squared with 1 degree of freedom.
  return chiSquaredLowerTail(sigmas * sigmas, 1.0);
}

// Of the C(N, n+) orders of the signs, those with 2k runs start with either
// sign and cut each sign into k blocks: 2 C(n+ - 1, k - 1) C(n- - 1, k - 1);
// those with 2k + 1 runs have k + 1 blocks of one sign and k of the other:
// C(n+ - 1, k) C(n- - 1, k - 1) + C(n+ - 1, k - 1) C(n- - 1, k).
double runsLowerTail(int runs, int positive, int negative) {
  if (positive < 1 || negative < 1) return kNaN;
  const double total = logBinomial(positive + negative, positive);
  double sum = 0.0;
  for (int r = 2; r <= runs && r <= positive + negative; ++r) {
    const int k = r / 2;
    if (r % 2 == 0) {
      sum += 2.0 * std::exp(logCompositions(positive, k) + logCompositions(negative, k) - total);
    } else {
      sum += std::exp(logCompositions(positive, k + 1) + logCompositions(negative, k) - total) +
             std::exp(logCompositions(positive, k) + logCompositions(negative, k + 1) - total);
    }
  }
  return sum < 1.0 ? sum : 1.0;
}

double runsExpected(int positive, int negative) {
  const double n = static_cast<double>(positive) + negative;
  return 1.0 + 2.0 * positive * negative / n;
}

namespace {

// The probability of exactly r runs, r = 0 .. n+ + n-, in a random order of
// the signs (the terms of runsLowerTail); a sequence of one sign has 1 run,
// an empty one 0.
std::vector<double> runsDistribution(const SignCounts& s) {
  std::vector<double> p(static_cast<std::size_t>(s.positive + s.negative) + 1, 0.0);
  if (s.positive == 0 || s.negative == 0) {
    p[s.positive + s.negative == 0 ? 0 : 1] = 1.0;
    return p;
  }
  const double total = logBinomial(s.positive + s.negative, s.positive);
  for (int r = 2; r <= s.positive + s.negative; ++r) {
    const int k = r / 2;
    if (r % 2 == 0) {
      p[r] = 2.0 * std::exp(logCompositions(s.positive, k) + logCompositions(s.negative, k) - total);
    } else {
      p[r] = std::exp(logCompositions(s.positive, k + 1) + logCompositions(s.negative, k) - total) +
             std::exp(logCompositions(s.positive, k) + logCompositions(s.negative, k + 1) - total);
    }
  }
  return p;
}

bool countsValid(std::span<const SignCounts> sequences) {
  for (const SignCounts& s : sequences) {
    if (s.positive < 0 || s.negative < 0) return false;
  }
  return true;
}

}  // namespace

// The runs of independent sequences add, so the distribution of the total is
// the convolution of theirs.
double runsSumLowerTail(int runs, std::span<const SignCounts> sequences, const std::atomic<bool>* cancel) {
  if (!countsValid(sequences)) return kNaN;
  std::vector<double> total{1.0};
  for (const SignCounts& s : sequences) {
    const std::vector<double> one = runsDistribution(s);
    std::vector<double> next(total.size() + one.size() - 1, 0.0);
    for (std::size_t i = 0; i < total.size(); ++i) {
      if (cancel != nullptr && i % 1024 == 0 && cancel->load(std::memory_order_relaxed)) return kNaN;
      if (total[i] == 0.0) continue;
      for (std::size_t j = 0; j < one.size(); ++j) next[i + j] += total[i] * one[j];
    }
    total = std::move(next);
  }
  double sum = 0.0;
  for (int r = 0; r <= runs && r < static_cast<int>(total.size()); ++r) sum += total[r];
  return sum < 1.0 ? sum : 1.0;
}

double runsSumExpected(std::span<const SignCounts> sequences) {
  if (!countsValid(sequences)) return kNaN;
  double sum = 0.0;
  for (const SignCounts& s : sequences) {
    if (s.positive > 0 && s.negative > 0) {
      sum += runsExpected(s.positive, s.negative);
    } else if (s.positive + s.negative > 0) {
      sum += 1.0;
    }
  }
  return sum;
}

}  // namespace velkor
