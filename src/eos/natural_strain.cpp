/*
 * Evaluates the logarithmic strain series, its partials and its normalized form. Pressure and
 * partials share X and L = ln(V0/V), while the strain functions use f = L/3, so the coefficients
 * of the two forms differ by powers of 3 and must be changed together.
 */
#include "eos/natural_strain.h"

#include <cmath>

namespace velkor {

namespace {

double pressureFrom(double x, double l, const Reference& r, int order) {
  const double c3 = order > 2 ? (r.kp - 2.0) / 2.0 : 0.0;
  const double c4 =
      order == 4 ? (r.k0 * r.kpp + 1.0 + (r.kp - 2.0) + (r.kp - 2.0) * (r.kp - 2.0)) / 6.0 : 0.0;
  return x * r.k0 * (l + c3 * (l * l) + c4 * ((l * l) * l));
}

Partials partialsFrom(double x, double l, double v, const Reference& r, bool kppRefined) {
  const double k = r.k0;
  const double c3 = (r.kp - 2.0) / 2.0;
  const double c4 = (k * r.kpp + 1.0 + (r.kp - 2.0) + (r.kp - 2.0) * (r.kp - 2.0)) / 6.0;
  const double l2 = l * l;
  const double l3 = (l * l) * l;
  // c4 contains K0 K''/6, so this derivative carries K0 squared. It is returned even when K'' is
  // not refined.
  const double dKpp = k * k * x * l3 / 6.0;
  if (!kppRefined) {
    return {(k / v) * (1.0 + (2.0 * c3 + 1.0) * l + c3 * l2),
            x * (l + c3 * l2),
            x * k * l2 / 2.0,
            dKpp};
  }
  // c4 also depends on K0 and K', which adds K'' L^3/6 terms to dP/dK0 and the factor 2 K' - 3 to
  // dP/dK'.
  return {(k / v) * (1.0 + (2.0 * c3 + 1.0) * l + (c3 + 3.0 * c4) * l2 + c4 * l3),
          x * (l + c3 * l2 + (c4 + k * r.kpp / 6.0) * l3),
          x * k * (l2 / 2.0 + (2.0 * r.kp - 3.0) * l3 / 6.0),
          dKpp};
}

}  // namespace

PressureAndPartials naturalStrain(double v, const Reference& r, int order, Derivatives d) {
  const double x = r.v0 / v;
  const double l = std::log(x);  // the Hencky strain ln(V0/V) formed once for the two
  if (d == Derivatives::kNone) return {pressureFrom(x, l, r, order), {}};
  return {pressureFrom(x, l, r, order), partialsFrom(x, l, v, r, d == Derivatives::kPartialsWithKpp)};
}

// The K'' at which c4 is 0, so that orders 3 and 4 agree: K' = 4 and K0 = 100 give -(1 + 2 + 4) /
// 100 = -0.07.
double naturalStrainImpliedKpp(double kp, double k0) {
  return -(1.0 + (kp - 2.0) + (kp - 2.0) * (kp - 2.0)) / k0;
}

double naturalStrainStrain(double x) { return -std::log(x) / 3.0; }

double naturalStrainNormalizedPressure(double f, double p) { return p / 3.0 / f * std::exp(-3.0 * f); }

double naturalStrainNormalizedPressureModel(double f, const Reference& r, int order) {
  // g is 3 c3 and h is 9 c4, because L = 3f.
  const double g = order > 2 ? 1.5 * (r.kp - 2.0) : 0.0;
  const double h =
      order == 4 ? 1.5 * ((r.kp - 2.0) * (r.kp - 2.0) + (r.kp - 2.0) + r.k0 * r.kpp + 1.0) : 0.0;
  return r.k0 * (1.0 + g * f + h * (f * f));
}

}  // namespace velkor
