/*
 * Evaluates the Murnaghan pressure and its inverse in closed form, with K derived from the
 * pressure; the formulas divide by K', so it must not be 0.
 */
#include "eos/murnaghan.h"

#include <cmath>

namespace velkor {

double murnaghanVolume(double p, const Reference& r) {
  const double base = r.kp * p / r.k0 + 1.0;
  const double exponent = -(1.0 / r.kp);
  // p = 0 gives V0. With K0 = 100 and K' = 4, a pressure below -25 makes the base negative, and
  // pow returns NaN.
  return std::pow(base, exponent) * r.v0;
}

double murnaghanBulkModulus(double v, const Reference& r) {
  return murnaghan(v, r, Derivatives::kNone).pressure * r.kp + r.k0;
}

namespace {

Partials partialsFrom(double x, double xk, double v, const Reference& r) {
  return {r.k0 * std::pow(x, r.kp - 1.0) / v,
          (xk - 1.0) / r.kp,
          (r.k0 / r.kp) * ((std::log(x) - 1.0 / r.kp) * xk + 1.0 / r.kp),
          0.0};
}

}  // namespace

PressureAndPartials murnaghan(double v, const Reference& r, Derivatives d) {
  const double x = r.v0 / v;
  const double xk = std::pow(x, r.kp);  // X^K' formed once for the pressure and its partials
  const double p = (r.k0 / r.kp) * (xk - 1.0);
  if (d == Derivatives::kNone) return {p, {}};
  return {p, partialsFrom(x, xk, v, r)};
}

}  // namespace velkor
