// The E(V) mathematics against reference values computed independently in
// exact arithmetic (energy_reference_values.py: mpmath at 50 digits, 17 digits
// kept in energy_reference_values.h): E(V) - E0 of every family and order as
// the quadrature of its pressure and the derivatives as differences of that
// quadrature, the least-squares polynomials' minima of a noisy data set, and
// Delta, epsilon and nu of pairs of curves by quadrature. Each quantity is held
// to a tolerance that follows from the way the program computes it, stated
// beside it with what was measured when it was set.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "energy_reference_values.h"
#include "velkor/energy.h"

namespace velkor::test {
namespace {

namespace ref = energy_reference;

constexpr double kEps = std::numeric_limits<double>::epsilon();

EnergyCurve curveOf(int family, int order) {
  Eos eos{.family = static_cast<EosFamily>(family), .order = order};
  for (int j = 0; j < 4; ++j) eos.params[j] = ref::kParams[j];
  eos = withImpliedValues(eos);  // as the parameter entry holds an EoS; the forms do not read what it sets
  return {eos, 0.0};
}

EnergyCurve bm3(const ref::Curve& c) {
  return {Eos{.family = EosFamily::kBirchMurnaghan, .order = 3, .params = {c.v0, c.k0, c.kp}}, 0.0};
}

std::string describe(int family, int order, double v) {
  return "family " + std::to_string(family) + " order " + std::to_string(order) + " V " + std::to_string(v);
}

// |actual - expected| <= tolerance |expected|; an expected 0 must come out as 0.
testing::AssertionResult near(double actual, double expected, double tolerance) {
  if (expected == 0.0) {
    if (actual == 0.0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << testing::PrintToString(actual) << " is not 0";
  }
  const double relative = std::fabs(actual - expected) / std::fabs(expected);
  if (relative <= tolerance) return testing::AssertionSuccess();
  return testing::AssertionFailure() << testing::PrintToString(actual) << " differs from "
                                     << testing::PrintToString(expected) << " by " << relative
                                     << " relative (tolerance " << tolerance << ")";
}

// --- E(V) and its derivatives. ----------------------------------------------------

// Every form is a product of K0 V0 and a function of one strain (f, ln X,
// 1 - x) that is formed from X = V0/V, rounded once, by one pow or log. The
// strain therefore carries an absolute error of about an ulp, which is a
// relative error of eps/|u| (u = ln(V0/V), the strain of Natural Strain and
// Murnaghan; Birch-Murnaghan's f and Vinet's 1 - x are u/3 near V0, and they
// subtract 1 from a power, which adds an ulp); the energy, of order u^2 near
// V0, doubles it. Everything after the strain (polynomials with few terms,
// expm1, the moments of the exponential) is a handful of roundings. So the
// relative tolerance is eps (16 + 16/|u|): 16 ulps far from V0, 3300 at
// V/V0 = 0.995 (u = 0.005), where the energy has only the digits the strain
// has. Measured: at most 0.15 of it (Vinet at V = 22.41).
constexpr double kFloor = 16.0;
constexpr double kPerStrain = 16.0;
// The partials are sums of two or three such products. Near V0 the two parts
// of Murnaghan's dE/dK' (u^2 m1 and B/K', both about u^2/2) cancel to
// K' u^3/6, which multiplies their own rounding (not that of the strain they
// share) by 3/(K' |u|), less than 1/|u|, and the parts of Birch-Murnaghan's
// dE/dV0 (in f^2 and in f) do not cancel; a factor 4 on the tolerance of the
// energy covers it. Measured: at most 0.31 of it (Murnaghan dE/dK' at
// V = 20.27).
constexpr double kPartialFactor = 4.0;

double energyTolerance(double v) {
  const double u = std::fabs(std::log(ref::kParams[0] / v));
  return kEps * (kFloor + kPerStrain / u);
}

TEST(EnergyReference, EnergyIsTheIntegralOfThePressure) {
  for (const auto& r : ref::kEnergy) {
    EXPECT_TRUE(near(energyAt(curveOf(r.family, r.order), r.v), r.e, energyTolerance(r.v)))
        << describe(r.family, r.order, r.v);
  }
}

TEST(EnergyReference, DerivativesAreThoseOfTheIntegral) {
  for (const auto& r : ref::kEnergy) {
    const EnergyWithDerivatives d = energyWithDerivatives(curveOf(r.family, r.order), r.v);
    EXPECT_EQ(d.energy, energyAt(curveOf(r.family, r.order), r.v)) << describe(r.family, r.order, r.v);
    EXPECT_EQ(d.derivatives[kEnergyE0], 1.0);
    for (int j = 0; j < 4; ++j) {
      EXPECT_TRUE(near(d.derivatives[kEnergyV0 + j], r.g[j], kPartialFactor * energyTolerance(r.v)))
          << describe(r.family, r.order, r.v) << " parameter " << j;
    }
  }
}

// --- Starting values: the exact least-squares polynomials. --------------------------

// The start solves the least-squares problem in the centred and scaled xi
// (condition about 7) by QR on the energies measured from the lowest (exact).
// Its backward error, a few eps of the energies' range (0.017 eV) times the
// condition, some 1e-16 eV on each coefficient, moves the minimum by that over
// the curvature d2 = 0.014 eV in xi, and x0 by s/x0 = 1/25 of that: V0 to a
// few 1e-16; K0, from the curvature, to some 1e-14; K' - 4, from d3/d2 times
// x0/s = 25, to some 1e-13 of K'. E0 adds the rounding of its sum. The
// rounding of x = V^(-2/3) (an ulp) moves each datum by eps |dE/dx| x, far
// less. Measured: 2.2e-16 (V0), 1.7e-15 (K0), 5.1e-14 (K'), 0 (E0).
constexpr double kStartV0Tolerance = 2e-15;
constexpr double kStartK0Tolerance = 1e-13;
constexpr double kStartKpTolerance = 1e-12;
constexpr double kStartE0Tolerance = 4 * kEps;

TEST(EnergyReference, StartIsTheMinimumOfTheLeastSquaresPolynomial) {
  std::vector<EnergyPoint> points;
  for (const auto& p : ref::kNoisy) points.push_back({p.v, p.e});
  for (const auto& m : ref::kNoisyMinimum) {
    // The cubic is the start of the third-order form, the quadratic of the second.
    const Eos shape{.family = EosFamily::kBirchMurnaghan, .order = m.degree};
    const EnergyStart s = energyStart(points, shape);
    ASSERT_EQ(s.refusal, "") << "degree " << m.degree;
    EXPECT_TRUE(near(s.curve.eos.params[kV0], m.v0, kStartV0Tolerance)) << "degree " << m.degree;
    EXPECT_TRUE(near(s.curve.eos.params[kK0], m.k0, kStartK0Tolerance)) << "degree " << m.degree;
    EXPECT_TRUE(near(s.curve.eos.params[kKp], m.kp, kStartKpTolerance)) << "degree " << m.degree;
    EXPECT_TRUE(near(s.curve.e0, m.e0, kStartE0Tolerance)) << "degree " << m.degree;
  }
}

// --- The comparison measures. ----------------------------------------------------------

// The 12-point rule is exact to far below rounding here (energy_comparison.cpp).
// What remains is the rounding of the energies at the nodes: each carries the
// ulp of its strain, an absolute error of about eps K0 V0 |u| <= 0.06 eps K0 V0
// (above), and the difference Ea - Eb, of size Delta, keeps it: Delta and
// epsilon have a relative error of about 0.06 eps K0 V0 / Delta, 2e-12 for the
// closest pair (Delta 2e-5 eV), and some ulps besides. nu is a few roundings of
// parameter differences. Measured: at most 0.27 of 0.06 eps K0 V0 / Delta
// (Delta and epsilon of the closest pair, 1.4e-12), an ulp (nu).
double measureTolerance(const ref::PairRow& r) {
  return 4.0 * (0.06 * kEps * r.a.k0 * r.a.v0 / (r.delta / 1000.0)) + 16.0 * kEps;
}
constexpr double kNuTolerance = 8 * kEps;

TEST(EnergyReference, DeltaEpsilonAndNuOfPairs) {
  for (const auto& r : ref::kPairs) {
    const std::string what = "V0 " + std::to_string(r.a.v0) + " and " + std::to_string(r.b.v0);
    EXPECT_TRUE(near(deltaGauge(bm3(r.a), bm3(r.b)), r.delta, measureTolerance(r))) << what;
    EXPECT_TRUE(near(epsilonMeasure(bm3(r.a), bm3(r.b)), r.epsilon, measureTolerance(r))) << what;
    EXPECT_TRUE(near(nuMeasure(bm3(r.a), bm3(r.b)), r.nu, kNuTolerance)) << what;
  }
}

}  // namespace
}  // namespace velkor::test
