/*
 * Computes pressure, its partials, K and K' of one strain series in two equivalent variables. The
 * pressure side uses y = X^(2/3) - 1 and shares one set of powers of X with the partials; the K
 * side uses f = y/2 with a3 = 2 b3 and a4 = 4 b4. The two sets of coefficients must change
 * together, or K is no longer -V dP/dV of the pressure. No state is kept between calls.
 */
#include "eos/birch_murnaghan.h"

#include <cmath>

namespace velkor {
namespace {

// Coefficients of f and f^2 in P = 3 K0 f (1 + 2f)^(5/2) (1 + a3 f + a4 f^2).
struct StrainCoefficients {
  double a3, a4;
};

StrainCoefficients coefficients(const Reference& r, int order) {
  // Order 2 leaves both at 0 and order 3 leaves a4 at 0, whatever r holds. a4 is 1.5 times the sum
  // inside b4 of pressureFrom, multiplied out; its constant is 1.5 (12 + 35/9) = 143/6.
  return {order > 2 ? 1.5 * (r.kp - 4.0) : 0.0,
          order == 4 ? (9.0 * r.k0 * r.kpp + 9.0 * (r.kp * r.kp) - 63.0 * r.kp + 143.0) / 6.0 : 0.0};
}

// Positive under compression and 0 at V = V0: V0/V = 1.331 gives X^(2/3) = 1.21 and f = 0.105.
double eulerianStrain(double v, const Reference& r) {
  const double x = r.v0 / v;
  return (std::pow(x, kTwoThirds) - 1.0) / 2.0;
}

// B(f), the bracket of K = (1 + 2f)^(5/2) K0 B(f); dP/df = 3 K0 (1 + 2f)^(3/2) B(f).
double bracket(double f, const StrainCoefficients& a) {
  return 1.0 + (2.0 * a.a3 + 7.0) * f + (9.0 * a.a3 + 3.0 * a.a4) * (f * f) + (11.0 * a.a4) * ((f * f) * f);
}

}  // namespace

namespace {

// The powers of X = V0/V that the pressure and its partials use, each formed once.
struct Powers {
  double twoThirds, fourThirds, fiveThirds, sevenThirds, minusOneThird;
};

Powers powersOf(double x) {
  return {std::pow(x, kTwoThirds), std::pow(x, kFourThirds), std::pow(x, kFiveThirds), std::pow(x, kSevenThirds),
          std::pow(x, -kOneThird)};
}

double pressureFrom(const Powers& w, const Reference& r, int order) {
  const double y = w.twoThirds - 1.0;
  const double b3 = order > 2 ? 0.75 * (r.kp - 4.0) : 0.0;
  const double b4 =
      order == 4 ? 0.375 * (r.k0 * r.kpp + (r.kp - 3.0) * (r.kp - 4.0) + kThirtyFiveNinths) : 0.0;
  return 1.5 * r.k0 * (w.sevenThirds - w.fiveThirds) * (1.0 + b3 * y + b4 * (y * y));
}

// The order is not passed in: b3 vanishes only when r.kp is 4, the K' of order 2, and kppRefined
// alone brings in b4.
Partials partialsFrom(const Powers& w, double v, const Reference& r, bool kppRefined) {
  const double k = r.k0;
  const double y = w.twoThirds - 1.0;
  const double d = w.sevenThirds - w.fiveThirds;
  const double dPrime = kSevenThirds * w.fourThirds - kFiveThirds * w.twoThirds;
  // dy/dX = (2/3) X^(-1/3).
  const double dyPerX = kTwoThirds * w.minusOneThird;
  const double b3 = 0.75 * (r.kp - 4.0);
  if (!kppRefined) {
    return {1.5 * (k / v) * (d * b3 * kTwoThirds * w.minusOneThird + dPrime * (1.0 + b3 * y)),
            1.5 * d * (1.0 + b3 * y),
            1.5 * k * d * 0.75 * y,
            0.0};
  }
  // b4 contains K0 and K' too, hence the extra K'' term in dP/dK0 and the factor 2 K' - 7, the
  // derivative of (K'-3)(K'-4), in dP/dK'.
  const double b4 = 0.375 * (k * r.kpp + (r.kp - 3.0) * (r.kp - 4.0) + kThirtyFiveNinths);
  const double b = 1.0 + b3 * y + b4 * (y * y);
  const double e = 1.5 * k * d;
  return {(dyPerX * e * (2.0 * b4 * y + b3) + 1.5 * k * dPrime * b) / v,
          e * b / k + 0.375 * e * r.kpp * (y * y),
          e * (0.75 * y + 0.375 * (2.0 * r.kp - 7.0) * (y * y)),
          0.375 * e * k * (y * y)};
}

}  // namespace

PressureAndPartials birchMurnaghan(double v, const Reference& r, int order, Derivatives d) {
  const double x = r.v0 / v;
  if (d == Derivatives::kNone) {
    // The zeros stand for X^(4/3) and X^(-1/3), which pressureFrom does not read.
    const Powers w{std::pow(x, kTwoThirds), 0.0, std::pow(x, kFiveThirds), std::pow(x, kSevenThirds), 0.0};
    return {pressureFrom(w, r, order), {}};
  }
  const Powers w = powersOf(x);  // formed once for the pressure and its partials
  return {pressureFrom(w, r, order), partialsFrom(w, v, r, d == Derivatives::kPartialsWithKpp)};
}

double birchMurnaghanBulkModulus(double v, const Reference& r, int order) {
  const double f = eulerianStrain(v, r);
  return std::pow(2.0 * f + 1.0, 2.5) * r.k0 * bracket(f, coefficients(r, order));
}

double birchMurnaghanBulkModulusPrime(double v, const Reference& r, int order) {
  const double f = eulerianStrain(v, r);
  const StrainCoefficients a = coefficients(r, order);
  // N(f) = (1 + 2f)^(-3/2) dK/df / K0.
  const double n = (12.0 + 2.0 * a.a3) + (49.0 + 32.0 * a.a3 + 6.0 * a.a4) * f +
                   (81.0 * a.a3 + 60.0 * a.a4) * (f * f) + (121.0 * a.a4) * ((f * f) * f);
  // At f = 0 this is (12 + 2 a3) / 3 and gives back the parameter: K' = 5 makes a3 = 1.5 and 15 /
  // 3 = 5.
  return n / (3.0 * bracket(f, a));
}

double birchMurnaghanImpliedKpp(double kp, double k0) {
  return -((kp - 3.0) * (kp - 4.0) + kThirtyFiveNinths) / k0;
}

double birchMurnaghanStrain(double x) { return (std::pow(x, -kTwoThirds) - 1.0) / 2.0; }

// A point with f = 0 and p = 0 gives 0/0, a NaN, while the model below gives K0 there.
double birchMurnaghanNormalizedPressure(double f, double p) {
  return p / 3.0 / f / std::pow(2.0 * f + 1.0, 2.5);
}

double birchMurnaghanNormalizedPressureModel(double f, const Reference& r, int order) {
  const double g = order > 2 ? 1.5 * (r.kp - 4.0) : 0.0;
  const double h = order == 4 ? 1.5 * ((r.kp - 4.0) * (r.kp - 3.0) + r.k0 * r.kpp + kThirtyFiveNinths) : 0.0;
  return r.k0 * (1.0 + g * f + h * (f * f));
}

}  // namespace velkor
