// The probability distributions the comparison of fits tests with
// (velkor/compare.h) and the figures' ellipses take their levels from
// (velkor/confidence.h): the F distribution of the extra-sum-of-squares test,
// the chi-squared distribution of a weighted sum of squares, and the exact
// distribution of the number of runs of signs in a sequence, or summed over
// several sequences (the isotherms of P-V-T data).
//
// Contract: pure, never throws. Degrees of freedom are real numbers above 0;
// arguments outside a function's domain (degrees of freedom not above 0, a
// probability outside [0, 1], a value that is not a number) give not-a-number.
#pragma once

#include <atomic>
#include <span>

namespace velkor {

// I_x(a, b), the regularized incomplete beta function, for a, b > 0 and
// 0 <= x <= 1. The tails of F and chi-squared are the regularized incomplete
// beta and gamma functions, evaluated from their continued fractions
// (modified Lentz) and, for the gamma function below its mean, from its power
// series, to about 1e-14 relative; quantiles are found by bisection on the
// tail.
double regularizedBeta(double a, double b, double x);

// P(a, x) and Q(a, x) = 1 - P(a, x), the regularized lower and upper incomplete
// gamma functions, for a > 0 and x >= 0.
double regularizedGammaLower(double a, double x);
double regularizedGammaUpper(double a, double x);

// Probability that a variable of F(d1, d2) exceeds f (1 for f <= 0).
double fUpperTail(double f, double d1, double d2);
// The f with probability p that F(d1, d2) is not above it (0 <= p < 1).
double fQuantile(double p, double d1, double d2);

// Probability that chi-squared with nu degrees of freedom exceeds x, and that
// it does not (1 and 0 for x <= 0).
double chiSquaredUpperTail(double x, double nu);
double chiSquaredLowerTail(double x, double nu);
// The x with probability p that chi-squared with nu degrees of freedom is not
// above it (0 <= p < 1).
double chiSquaredQuantile(double p, double nu);

// The two-sided quantile of Student's t with nu degrees of freedom: the t for
// which |T| <= t has probability `level` (0 <= level < 1), from T^2 following
// F(1, nu): sqrt(fQuantile(level, 1, nu)). The half-width of a confidence
// interval of that level is t times the standard deviation.
double studentTQuantile(double level, double nu);
// The probability that a normal variable lies within `sigmas` standard
// deviations of its mean, P(chi-squared with 1 degree of freedom <= sigmas^2):
// 0.6827 for 1, 0.9545 for 2.
double normalLevel(double sigmas);
// Its inverse: the number of standard deviations within which a normal
// variable lies with probability `level`, sqrt(chiSquaredQuantile(level, 1)).
double normalQuantile(double level);

// Runs of signs: in a random order of `positive` plus and `negative` minus
// signs (each at least 1), the probability that there are at most `runs` runs
// (maximal blocks of one sign), the exact count of arrangements (Swed and
// Eisenhart) summed in logarithms of binomial coefficients, and the expected
// number of runs, 1 + 2 n+ n- / (n+ + n-).
double runsLowerTail(int runs, int positive, int negative);
double runsExpected(int positive, int negative);

// The signs of one sequence: how many residuals lie above and below 0.
struct SignCounts {
  int positive = 0;
  int negative = 0;
};

// Runs summed over independent sequences, each a random order of its own
// signs: the probability that the total is at most `runs`. A sequence of one
// sign has exactly 1 run, an empty one none; counts below 0 give not-a-number.
// The sum over several sequences is a convolution of their distributions,
// whose work grows with the product of their lengths: a request to stop
// (`cancel`, the CancelFlag of velkor/fit.h) is read as it goes, and a call
// that sees it gives not-a-number.
double runsSumLowerTail(int runs, std::span<const SignCounts> sequences, const std::atomic<bool>* cancel = nullptr);
// The expected total, the sum of each sequence's expected runs (1 for a
// sequence of one sign, 0 for an empty one).
double runsSumExpected(std::span<const SignCounts> sequences);

}  // namespace velkor
