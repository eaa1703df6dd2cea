// Delta, epsilon and nu against identities and cases worked by hand (their
// values against quadrature are in energy_reference_test.cpp).
#include <gtest/gtest.h>

#include <cmath>

#include "velkor/energy.h"

namespace velkor::test {
namespace {

EnergyCurve bm3(double v0, double k0, double kp, double e0 = 0.0) {
  return {Eos{.family = EosFamily::kBirchMurnaghan, .order = 3, .params = {v0, k0, kp}}, e0};
}

const EnergyCurve kA = bm3(20.37, 0.9713, 4.37, -7.31);
const EnergyCurve kB = bm3(20.41, 0.9588, 4.52, -7.29);

// A curve against itself gives 0 exactly; each measure is symmetric exactly
// (the interval, (V0a + V0b)/2, is; (Ea - Eb)^2 = (Eb - Ea)^2); the energy at
// the minimum does not enter (each curve is shifted to its minimum).
TEST(EnergyComparison, IdentitiesOfTheMeasures) {
  EXPECT_EQ(deltaGauge(kA, kA), 0.0);
  EXPECT_EQ(epsilonMeasure(kA, kA), 0.0);
  EXPECT_EQ(nuMeasure(kA, kA), 0.0);
  EXPECT_EQ(deltaGauge(kA, kB), deltaGauge(kB, kA));
  EXPECT_EQ(epsilonMeasure(kA, kB), epsilonMeasure(kB, kA));
  EXPECT_EQ(nuMeasure(kA, kB), nuMeasure(kB, kA));
  EnergyCurve shifted = kB;
  shifted.e0 = 1234.5;
  EXPECT_EQ(deltaGauge(kA, shifted), deltaGauge(kA, kB));
  EXPECT_EQ(epsilonMeasure(kA, shifted), epsilonMeasure(kA, kB));
  EXPECT_GT(deltaGauge(kA, kB), 0.0);
}

// Curves that differ by a factor in K0 alone, Eb = (1 + c) Ea (the
// third-order energy is K0 times a function of V0, K' and V): Delta is
// |c| times the root mean square of Ea, and epsilon, against spreads that
// differ by the factor, is |c| sqrt(<Ea^2>/var(Ea))/sqrt(1 + c), the same for
// c and its image -c/(1 + c); and the Deltas of two factors are in the ratio
// of the factors (to the rounding of the K0 they make).
TEST(EnergyComparison, ScaledCurves) {
  const EnergyCurve a = bm3(20.37, 0.9713, 4.37);
  const double c = 0.01;
  const EnergyCurve b = bm3(20.37, 0.9713 * (1.0 + c), 4.37);
  const EnergyCurve b2 = bm3(20.37, 0.9713 * (1.0 + 2.0 * c), 4.37);
  EXPECT_NEAR(deltaGauge(a, b2) / deltaGauge(a, b), 2.0, 1e-12);
  const EnergyCurve image = bm3(20.37, 0.9713 * (1.0 - c / (1.0 + c)), 4.37);
  EXPECT_NEAR(epsilonMeasure(a, image) / epsilonMeasure(a, b), 1.0, 1e-11);
}

// nu worked by hand: only V0 differs, 9 and 11: (9 - 11)/10 = -0.2, nu = 20;
// only K0, 1 and 3: (-2/2)/20 = -0.05, nu = 5; only K', 3 and 5: (-2/4)/400 =
// -0.00125, nu = 0.125; all three: 100 sqrt(0.04 + 0.0025 + 0.0000015625) =
// 100 sqrt(0.0425015625) = 20.6158...
struct NuCase {
  EnergyCurve a, b;
  double nu;
};

TEST(EnergyComparison, NuWorkedByHand) {
  const NuCase cases[] = {
      {bm3(9.0, 2.0, 4.0), bm3(11.0, 2.0, 4.0), 20.0},
      {bm3(10.0, 1.0, 4.0), bm3(10.0, 3.0, 4.0), 5.0},
      {bm3(10.0, 2.0, 3.0), bm3(10.0, 2.0, 5.0), 0.125},
      {bm3(9.0, 1.0, 3.0), bm3(11.0, 3.0, 5.0), 100.0 * std::sqrt(0.0425015625)},
  };
  for (const NuCase& c : cases) EXPECT_NEAR(nuMeasure(c.a, c.b), c.nu, 4e-16 * c.nu) << c.nu;
}

}  // namespace
}  // namespace velkor::test
