// The EoS formulas evaluated bit for bit in the order they are written: every
// power is std::pow with the double nearest its fraction, squares and cubes are
// products formed first, and each expression runs left to right. The expected
// values below are the formulas typed out term by term, so any regrouping of the
// arithmetic in the code (a factor moved, a power taken as a product, a cube
// root taken with cbrt) shows as an inequality.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "eos_states.h"
#include "state/run_state.h"
#include "velkor/eos.h"

namespace velkor::test {
namespace {

// Parameters chosen so that no factor is a power of two or exactly 1.
constexpr EosParams kParams{101.7, 163.3, 4.37, -0.0291, 3.3e-5, 1.1e-8, -0.023};
constexpr double kT = 731.0;
// V0 is 101.7 without the thermal terms and about 103.42 at kT with them, so the first three
// volumes are compressed and the last is expanded in either mode.
constexpr double kVolumes[] = {67.3, 88.1, 99.9, 108.4};

struct Case {
  int family;
  int order;
  // Copied into thermalMode, where 1 turns the temperature shifts of V0 and K0 on and any other
  // value leaves them off in referenceWritten.
  int thermal;
};
// The order changes nothing in the Vinet and Murnaghan pressures below, so the Vinet entry of
// order 4 also checks that K'' stays out of them.
constexpr Case kCases[] = {{kMurnaghan, 3, 0},     {kMurnaghan, 3, 1},     {kBirchMurnaghan, 2, 0},
                           {kBirchMurnaghan, 3, 1}, {kBirchMurnaghan, 4, 0}, {kBirchMurnaghan, 4, 1},
                           {kVinet, 3, 0},         {kVinet, 4, 1},         {kNaturalStrain, 2, 0},
                           {kNaturalStrain, 3, 1}, {kNaturalStrain, 4, 0}, {kNaturalStrain, 4, 1}};

RunState stateOf(const Case& c) {
  RunState s;
  s.params = kParams;
  s.Tref = 298.0;
  s.eosType = c.family;
  s.eosOrder = c.order;
  s.thermalMode = c.thermal;
  return s;
}

// The run state's EoS for the operations on an Eos value.
double volumeZeroAt(const RunState& s, double t) { return velkor::volumeZeroAt(eosOf(s), t); }
double pressureAt(const RunState& s, double v, double t) { return velkor::pressureAt(eosOf(s), v, t); }
double volumeAt(const RunState& s, double p, double t) { return velkor::volumeAt(eosOf(s), p, t); }
double bulkModulusAt(const RunState& s, double v, double t) { return velkor::bulkModulusAt(eosOf(s), v, t); }
double bulkModulusPrimeAt(const RunState& s, double v, double t) { return velkor::bulkModulusPrimeAt(eosOf(s), v, t); }
double bulkModulusSecondAt(const RunState& s, double v, double t) { return velkor::bulkModulusSecondAt(eosOf(s), v, t); }
double normalizedPressureModel(const RunState& s, double f) { return velkor::normalizedPressureModel(eosOf(s), f); }
// The implied values are worked out on an Eos copy and only its parameters go back, so the family,
// order and thermal mode of the state stay as stateOf set them.
void applyImpliedKpp(RunState& s) {
  Eos e = eosOf(s);
  velkor::applyImpliedKpp(e);
  s.params = e.params;
}

struct Ref {
  double v0, k0, kp, kpp;
};

// V0 and K0 at the temperature t, with K' and K'' passed through. For d = 731 - 298 = 433 the
// exponent is 0.01674, giving V0 about 103.42, and K0 is 163.3 - 0.023 * 433 = 153.34. Within 1e-5
// of Tref the exponential is skipped, so V0 comes back with its exact bits.
Ref referenceWritten(const RunState& s, double t) {
  const EosParams& p = s.params;
  if (s.thermalMode != 1) return {p[kV0], p[kK0], p[kKp], p[kKpp]};
  const double d = t - s.Tref;
  const double v0 = std::fabs(d) < 1e-5
                        ? p[kV0]
                        : p[kV0] * std::exp(d * p[kAlpha0] + (t * t - s.Tref * s.Tref) * (p[kAlpha1] / 2.0));
  return {v0, (t - s.Tref) * p[kDKdT] + p[kK0], p[kKp], p[kKpp]};
}

// Each family gives exactly zero at V = V0, where X is 1, and a positive pressure for smaller
// volumes. Lower orders set the higher coefficients to zero but still run through the same
// expression.
double pressureWritten(const RunState& s, double v, double t) {
  const Ref r = referenceWritten(s, t);
  const double X = r.v0 / v;
  switch (s.eosType) {
    case kBirchMurnaghan: {
      const double y = std::pow(X, 2.0 / 3.0) - 1.0;
      const double b3 = s.eosOrder > 2 ? (3.0 / 4.0) * (r.kp - 4.0) : 0.0;
      // This bracket vanishes, up to rounding, when K'' has the value that the ImpliedKpp test
      // expects for order 3, so the two orders then agree.
      const double b4 =
          s.eosOrder == 4 ? (3.0 / 8.0) * (r.k0 * r.kpp + (r.kp - 3.0) * (r.kp - 4.0) + 35.0 / 9.0) : 0.0;
      return (3.0 / 2.0) * r.k0 * (std::pow(X, 7.0 / 3.0) - std::pow(X, 5.0 / 3.0)) * (1.0 + b3 * y + b4 * (y * y));
    }
    case kVinet: {
      const double x = std::pow(X, -1.0 / 3.0);
      // Dividing by x twice can round differently from dividing by x * x, so the two divisions
      // must stay separate.
      return 3.0 * r.k0 * (1.0 - x) / x / x * std::exp((3.0 / 2.0) * (r.kp - 1.0) * (1.0 - x));
    }
    case kNaturalStrain: {
      const double L = std::log(X);
      const double c3 = s.eosOrder > 2 ? (r.kp - 2.0) / 2.0 : 0.0;
      const double c4 =
          s.eosOrder == 4 ? (r.k0 * r.kpp + 1.0 + (r.kp - 2.0) + (r.kp - 2.0) * (r.kp - 2.0)) / 6.0 : 0.0;
      return X * r.k0 * (L + c3 * (L * L) + c4 * ((L * L) * L));
    }
    default:
      return (r.k0 / r.kp) * (std::pow(X, r.kp) - 1.0);
  }
}

// Birch-Murnaghan K and K' from the strain polynomials B(f) and N(f).
struct BirchPolynomials {
  double f, b, n;
};
// At f = 0, b is 1 and n is 12 + 2 a3, so K' = n / (3 b) returns the input: K' 4.37 gives a3 =
// 0.555, n = 13.11 and 4.37 again. At order 2 the same point gives 4.
BirchPolynomials birchWritten(const RunState& s, double v, double t) {
  const Ref r = referenceWritten(s, t);
  const double X = r.v0 / v;
  const double f = (std::pow(X, 2.0 / 3.0) - 1.0) / 2.0;
  const double a3 = s.eosOrder > 2 ? (3.0 / 2.0) * (r.kp - 4.0) : 0.0;
  const double a4 =
      s.eosOrder == 4 ? (9.0 * r.k0 * r.kpp + 9.0 * (r.kp * r.kp) - 63.0 * r.kp + 143.0) / 6.0 : 0.0;
  const double b = 1.0 + (2.0 * a3 + 7.0) * f + (9.0 * a3 + 3.0 * a4) * (f * f) + (11.0 * a4) * ((f * f) * f);
  const double n = (12.0 + 2.0 * a3) + (49.0 + 32.0 * a3 + 6.0 * a4) * f + (81.0 * a3 + 60.0 * a4) * (f * f) +
                   (121.0 * a4) * ((f * f) * f);
  return {f, b, n};
}

// Birch-Murnaghan and Murnaghan have closed forms here; the other two take K = -V dP/dV from a
// central difference over 1e-4 of V on either side. The pressure at the smaller volume comes
// first, which makes K positive on the normal branch.
double bulkModulusWritten(const RunState& s, double v, double t) {
  const Ref r = referenceWritten(s, t);
  switch (s.eosType) {
    case kBirchMurnaghan: {
      const BirchPolynomials q = birchWritten(s, v, t);
      return std::pow(2.0 * q.f + 1.0, 5.0 / 2.0) * r.k0 * q.b;
    }
    case kVinet:
    case kNaturalStrain: {
      const double delta = v * 1e-4;
      const double vPlus = delta + v;
      const double vMinus = v - delta;
      // The divisor is the difference of the two rounded volumes, not 2 * delta, which may differ
      // from it in the last bits.
      return (pressureWritten(s, vMinus, t) - pressureWritten(s, vPlus, t)) * v / (vPlus - vMinus);
    }
    default:
      return pressureWritten(s, v, t) * r.kp + r.k0;
  }
}

// K' is dK/dP, taken as a ratio of two differences, so the volume step cancels. For Vinet and
// natural strain each K is itself a difference around its own shifted volume, so pressures are
// sampled out to about 2e-4 of V. The nesting magnifies rounding, and equality holds only if the
// code nests the same way.
double bulkModulusPrimeWritten(const RunState& s, double v, double t) {
  switch (s.eosType) {
    case kBirchMurnaghan: {
      const BirchPolynomials q = birchWritten(s, v, t);
      return q.n / (3.0 * q.b);
    }
    case kVinet:
    case kNaturalStrain: {
      const double delta = v * 1e-4;
      const double vPlus = delta + v;
      const double vMinus = v - delta;
      return (bulkModulusWritten(s, vMinus, t) - bulkModulusWritten(s, vPlus, t)) /
             (pressureWritten(s, vMinus, t) - pressureWritten(s, vPlus, t));
    }
    default:
      return referenceWritten(s, t).kp;
  }
}

double bulkModulusSecondWritten(const RunState& s, double v, double t) {
  if (s.eosType == kMurnaghan) return 0.0;
  const double delta = v * 1e-4;
  const double vPlus = delta + v;
  const double vMinus = v - delta;
  return (bulkModulusPrimeWritten(s, vMinus, t) - bulkModulusPrimeWritten(s, vPlus, t)) /
         (pressureWritten(s, vMinus, t) - pressureWritten(s, vPlus, t));
}

// The reference search, without any early exit for repeating steps. It starts at 0.95 V0 with a
// step of 0.01 V0 and carries c, the pressure miss at the previous volume, and e, the miss at the
// new one.
double volumeWritten(const RunState& s, double p, double t) {
  const Ref r = referenceWritten(s, t);
  if (s.eosType == kMurnaghan) {
    // Below P = -K0/K' the base is negative, and std::pow with a fractional exponent then returns
    // not-a-number.
    const double base = r.kp * p / r.k0 + 1.0;
    const double exponent = -(1.0 / r.kp);
    return std::pow(base, exponent) * r.v0;
  }
  double v = 0.95 * r.v0;
  double h = 0.01 * r.v0;
  double c = p - pressureWritten(s, v, t);
  for (int i = 0;;) {
    // The check comes before the step and i starts at 0, so 10001 steps are taken before the
    // search gives up.
    if (i > 10000) return p == 0.0 ? r.v0 : std::numeric_limits<double>::quiet_NaN();
    v = v + h;
    const double e = p - pressureWritten(s, v, t);
    i = i + 1;
    // A change of sign means the root was crossed, so the step turns back and is rescaled: c = -2
    // and e = 6 give -0.75 h, while c = 2 and e = -6 give -1.25 h. A miss that grows without
    // crossing only reverses the step.
    if (c * e < 0.0) {
      h = -h * (1.0 + c / std::fabs(c - e));
    } else if (std::fabs(e) > std::fabs(c)) {
      h = -h;
    }
    c = e;
    // P = 41.7 allows a miss of 4.17e-4. At P = 0 the tolerance is zero, so only an exact zero or
    // a miss that is not a number stops the search here.
    if (!(std::fabs(e) > 1e-5 * std::fabs(p))) return v;
  }
}

TEST(WrittenOrder, PressureAndTheZeroPressureVolume) {
  for (const Case& c : kCases) {
    const RunState s = stateOf(c);
    // volumeZeroAt does not look at the thermal switch.
    const RunState hot = stateOf({c.family, c.order, 1});
    EXPECT_EQ(volumeZeroAt(s, kT), referenceWritten(hot, kT).v0);
    // An offset of 4e-6 lies inside the 1e-5 window around Tref, so V0 must come back unchanged.
    EXPECT_EQ(volumeZeroAt(s, 298.0 + 4e-6), kParams[kV0]);
    for (const double v : kVolumes)
      EXPECT_EQ(pressureAt(s, v, kT), pressureWritten(s, v, kT)) << c.family << "/" << c.order << " V " << v;
  }
}

TEST(WrittenOrder, VolumeFromPressure) {
  for (const Case& c : kCases) {
    const RunState s = stateOf(c);
    // EXPECT_EQ fails on two not-a-numbers, so these pressures must stay where every case finds a
    // volume.
    for (const double p : {-7.3, 0.0, 3.1, 41.7, 230.9})
      EXPECT_EQ(volumeAt(s, p, kT), volumeWritten(s, p, kT)) << c.family << "/" << c.order << " P " << p;
  }
}

// Searches that never reach their pressure (beyond the maximum of an EoS with
// a small K', or below its minimum) end early once their steps repeat; their
// result must be the one the full count of steps gives, not-a-number, and every
// other search must end exactly where the full search ends.
TEST(WrittenOrder, VolumeFromPressureBeyondTheReachOfTheEos) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> kp(0.3, 3.0), pressure(-80.0, 300.0), t(250.0, 900.0);
  int unreached = 0;
  for (const Case& c : kCases) {
    if (c.family == kMurnaghan) continue;
    RunState s = stateOf(c);
    for (int k = 0; k < 60; ++k) {
      s.params[kKp] = kp(rng);
      // The temperature is drawn even for cases with the thermal terms off, where it has no
      // effect, so the sequence of draws does not depend on the mode.
      const double p = pressure(rng), temperature = t(rng);
      const double expected = volumeWritten(s, p, temperature);
      const double v = volumeAt(s, p, temperature);
      // Not-a-number never equals itself, so a search that fails on both sides needs its own
      // clause.
      EXPECT_TRUE(v == expected || (std::isnan(v) && std::isnan(expected)))
          << c.family << "/" << c.order << " K' " << s.params[kKp] << " P " << p << ": " << v << " not " << expected;
      if (std::isnan(expected)) ++unreached;
    }
  }
  EXPECT_GT(unreached, 50);  // the cases above include many unreachable pressures
}

TEST(WrittenOrder, BulkModulusAndItsDerivatives) {
  for (const Case& c : kCases) {
    const RunState s = stateOf(c);
    for (const double v : kVolumes) {
      EXPECT_EQ(bulkModulusAt(s, v, kT), bulkModulusWritten(s, v, kT)) << c.family << "/" << c.order << " V " << v;
      EXPECT_EQ(bulkModulusPrimeAt(s, v, kT), bulkModulusPrimeWritten(s, v, kT))
          << c.family << "/" << c.order << " V " << v;
      EXPECT_EQ(bulkModulusSecondAt(s, v, kT), bulkModulusSecondWritten(s, v, kT))
          << c.family << "/" << c.order << " V " << v;
    }
  }
}

// K' must be fixed before K'' is derived from it. Birch-Murnaghan gives K'' = -0.02692 at order 3
// and, with K' set to 4, -0.02381 at order 2. Order 4, Vinet and Murnaghan must keep both
// parameters as given.
TEST(WrittenOrder, ImpliedKpp) {
  for (const Case& c : kCases) {
    RunState s = stateOf(c);
    applyImpliedKpp(s);
    double kp = kParams[kKp];
    double kpp = kParams[kKpp];
    const double k0 = kParams[kK0];
    if (c.order < 4 && c.family == kBirchMurnaghan) {
      if (c.order == 2) kp = 4.0;
      kpp = -((kp - 3.0) * (kp - 4.0) + 35.0 / 9.0) / k0;
    } else if (c.order < 4 && c.family == kNaturalStrain) {
      if (c.order == 2) kp = 2.0;
      kpp = -(1.0 + (kp - 2.0) + (kp - 2.0) * (kp - 2.0)) / k0;
    }
    EXPECT_EQ(s.params[kKp], kp) << c.family << "/" << c.order;
    EXPECT_EQ(s.params[kKpp], kpp) << c.family << "/" << c.order;
  }
}

TEST(WrittenOrder, StrainAndNormalizedPressure) {
  // The model takes no temperature, so thermal cases expect the same values from the unshifted
  // parameters.
  const double kp = kParams[kKp], kpp = kParams[kKpp], k0 = kParams[kK0];
  for (const Case& c : kCases) {
    const RunState s = stateOf(c);
    for (const double x : {0.61, 0.87, 0.99, 1.07}) {
      // P keeps the sign of 1 - x at each x used, 0.573 at 0.99 and -0.811 at 1.07, so the Vinet
      // logarithm has a positive argument. x = 1 is left out because the strain would be zero and
      // divide P.
      const double p = 17.3 * (1.0 - x) + 0.4;
      double f = 0.0, big = 0.0, model = 0.0;
      switch (c.family) {
        case kBirchMurnaghan: {
          f = (std::pow(x, -2.0 / 3.0) - 1.0) / 2.0;
          big = p / 3.0 / f / std::pow(2.0 * f + 1.0, 5.0 / 2.0);
          const double g = c.order > 2 ? (3.0 / 2.0) * (kp - 4.0) : 0.0;
          // The same terms as b4 in pressureWritten but added in another order, which can change
          // the last bits; the two must not be unified.
          const double h = c.order == 4 ? (3.0 / 2.0) * ((kp - 4.0) * (kp - 3.0) + k0 * kpp + 35.0 / 9.0) : 0.0;
          model = k0 * (1.0 + g * f + h * (f * f));
          break;
        }
        case kVinet:
          f = std::pow(x, 1.0 / 3.0);
          big = std::log(p * f * f / 3.0 / (1.0 - f));
          model = std::log(k0) + (3.0 / 2.0) * (kp - 1.0) * (1.0 - f);
          break;
        case kNaturalStrain: {
          f = -std::log(x) / 3.0;
          big = p / 3.0 / f * std::exp(-3.0 * f);
          const double g = c.order > 2 ? (3.0 / 2.0) * (kp - 2.0) : 0.0;
          const double h =
              c.order == 4 ? (3.0 / 2.0) * ((kp - 2.0) * (kp - 2.0) + (kp - 2.0) + k0 * kpp + 1.0) : 0.0;
          model = k0 * (1.0 + g * f + h * (f * f));
          break;
        }
        default:
          EXPECT_TRUE(std::isnan(strainFromCompression(c.family, x)));
          EXPECT_TRUE(std::isnan(normalizedPressureModel(s, 0.1)));
          // Murnaghan has no strain here, and this continue moves on to the next x, past the
          // comparisons after the switch.
          continue;
      }
      EXPECT_EQ(strainFromCompression(c.family, x), f) << c.family << " x " << x;
      EXPECT_EQ(normalizedPressure(c.family, f, p), big) << c.family << " x " << x;
      EXPECT_EQ(normalizedPressureModel(s, f), model) << c.family << "/" << c.order << " x " << x;
    }
  }
}

TEST(WrittenOrder, EdgeAndVolume) {
  for (const double a : {0.37, 4.913, 11.3}) {
    const double sa = 0.0037 * a + 1e-4;
    const ValueSigma v = linearVolumeConvert(a, sa, LinearConversion::kEdgeToVolume);
    EXPECT_EQ(v.value, a * a * a);
    // The propagated sigma is 3 a^2 sa: an edge of 11.3 with sigma 0.04191 gives a volume of
    // 1442.897 with sigma about 16.05.
    EXPECT_EQ(v.sigma, a * 3.0 * a * sa);
    const ValueSigma e = linearVolumeConvert(v.value, v.sigma, LinearConversion::kVolumeToEdge);
    // The way back is checked against the cube root of the computed volume, not against a, because
    // the round trip may not restore the last bits.
    const double y = std::pow(v.value, 1.0 / 3.0);
    EXPECT_EQ(e.value, y);
    EXPECT_EQ(e.sigma, v.sigma / 3.0 / y / y);
  }
}

}  // namespace
}  // namespace velkor::test
