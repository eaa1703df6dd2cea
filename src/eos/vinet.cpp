/*
 * Evaluates the Vinet pressure with its partials, and the strain and normalized pressure of the
 * same EoS. For each volume, vinet forms the shared terms first and passes them to the pressure
 * and, if asked, the partials. Nothing is kept between calls.
 */
#include "eos/vinet.h"

#include <cmath>

namespace velkor {

namespace {

// x = (V/V0)^(1/3) and the exponential of the pressure, each formed once.
struct Terms {
  double x, ex;
};

Terms termsOf(double v, const Reference& r) {
  const double ratio = r.v0 / v;
  // The ratio is inverted, hence the negative exponent: V0 = 8 and V = 1 give 8^(-1/3) = 0.5.
  const double x = std::pow(ratio, -kOneThird);
  return {x, std::exp(1.5 * (r.kp - 1.0) * (1.0 - x))};
}

double pressureFrom(const Terms& t, const Reference& r) {
  const double x = t.x;
  return 3.0 * r.k0 * (1.0 - x) / x / x * t.ex;
}

Partials partialsFrom(const Terms& t, double v, const Reference& r) {
  const double k = r.k0;
  const double x = t.x;
  const double e = 1.0 - x;
  const double eta = 1.5 * (r.kp - 1.0);
  const double ex = t.ex;
  // dP/dx; x depends on V0 as (V/V0)^(1/3).
  const double px = 3.0 * k * (-2.0 * e * ex / (x * x * x) - eta * e * ex / (x * x) - ex / (x * x));
  // Chain rule through dx/dV0; at V = V0 the first entry reduces to K0/V0.
  return {-kOneThird * std::pow(r.v0, -kFourThirds) * std::pow(v, kOneThird) * px,
          3.0 * e * ex / (x * x),
          4.5 * k * (e * e) * ex / (x * x),
          0.0};
}

}  // namespace

PressureAndPartials vinet(double v, const Reference& r, Derivatives d) {
  const Terms t = termsOf(v, r);
  if (d == Derivatives::kNone) return {pressureFrom(t, r), {}};
  return {pressureFrom(t, r), partialsFrom(t, v, r)};
}

double vinetStrain(double x) { return std::pow(x, kOneThird); }

// At f = 1 and p = 0 this is 0/0, so not-a-number.
double vinetNormalizedPressure(double f, double p) { return std::log(p * f * f / 3.0 / (1.0 - f)); }

double vinetNormalizedPressureModel(double f, const Reference& r) {
  return std::log(r.k0) + 1.5 * (r.kp - 1.0) * (1.0 - f);
}

}  // namespace velkor
