#include "eos/exponential_moments.h"

#include <cmath>

namespace velkor {

double expm1Over(double a, double u) { return a == 0.0 ? u : std::expm1(a * u) / a; }

namespace {

// Up to |z| = 1 the series m_k(z) = sum over j of z^j / (j! (j + k + 1)): its
// terms fall as 1/j!, so 21 terms reach below 2^-60 of the sum (m1 >= 0.26 and
// m2 >= 0.16 there), and alternating signs (z < 0) cost at most the factor
// m_k(1)/m_k(-1), 3.8 for m1 and 4.5 for m2. Beyond |z| = 1 the closed forms
// cancel by at most a factor of about 4 (m1 at z = -1, 1 - 2/e against 1) and
// 3 more for m2 (e^z - 2 m1 at z = -1), and less the farther out z is.
constexpr double kSeriesLimit = 1.0;
constexpr double kNegligibleTerm = 0x1p-60;

ExponentialMoments series(double z, bool second) {
  double term = 1.0;  // z^j / j!
  double first = 0.5;
  double secondSum = second ? 1.0 / 3.0 : 0.0;
  for (int j = 1; j < 40; ++j) {
    term = term * z / j;
    first += term / (j + 2);
    if (second) secondSum += term / (j + 3);
    if (std::fabs(term) < kNegligibleTerm) break;
  }
  return {first, secondSum};
}

}  // namespace

ExponentialMoments exponentialMoments(double z, double ez, bool second) {
  if (std::fabs(z) <= kSeriesLimit) return series(z, second);
  const double first = (1.0 + (z - 1.0) * ez) / (z * z);
  return {first, second ? (ez - 2.0 * first) / z : 0.0};
}

}  // namespace velkor
