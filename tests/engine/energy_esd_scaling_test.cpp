// The ESDs of an E-V fit under the three rules of scaling, as those of a P-V
// fit (esd_scaling_test.cpp): the console's rule is the result itself,
// "always" scales the inverse normal matrix by the weighted chi-squared and
// "never" by 1, and the covariance of the fitted EoS follows the rule; and the
// curve of an EoS in A^3 and GPa in the units of each energy.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/energy_data.h"
#include "velkor/energy_fit.h"

namespace velkor {
namespace {

using test::energyCurve;
using test::energyData;

struct ScalingCase {
  const char* what;
  double noise;   // of the energies, eV
  double sigmaE;  // in the weights (0: unit weights)
};
// chi2w above 1, below 1, and unit weights.
constexpr ScalingCase kCases[] = {{"scatter above the sigmas", 5e-5, 1e-5},
                                  {"scatter below the sigmas", 5e-6, 5e-5},
                                  {"unit weights", 2e-5, 0.0}};

EnergyFitResult fitted(const ScalingCase& c) {
  const EnergyCurve truth = energyCurve(EosFamily::kBirchMurnaghan, 3, {20.45, 0.55, 4.3}, -5.4239);
  const std::vector<EnergyPoint> data = energyData(truth, 11, 0.06, c.noise);
  const std::vector<double> sigmas(data.size(), c.sigmaE);
  EnergyFitSetup setup = energyFitProblem(data, EosFamily::kBirchMurnaghan, 3);
  setup.problem.sigmaInWeights = c.sigmaE > 0.0;
  setup.problem.sigmaE = sigmas;
  return fitEnergy(setup.problem);
}

TEST(EnergyEsdScaling, TheRulesScaleTheInverseAndTheEosCovarianceFollows) {
  for (const ScalingCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const EnergyFitResult r = fitted(c);
    ASSERT_TRUE(r.completed());
    const double chi2w = r.statistics.weightedChiSquared;
    if (c.sigmaE > 0.0) {
      EXPECT_EQ(chi2w > 1.0, c.noise > c.sigmaE) << chi2w;
    }
    const EnergyFitResult same = withEsdScaling(r, EsdScaling::kConsole);
    EXPECT_EQ(std::memcmp(&same.eosCovariance, &r.eosCovariance, sizeof(Matrix7)), 0);
    const EnergyFitResult always = withEsdScaling(r, EsdScaling::kAlways);
    const EnergyFitResult never = withEsdScaling(r, EsdScaling::kNever);
    EXPECT_TRUE(always.last().rescaled);
    EXPECT_FALSE(never.last().rescaled);
    for (int m = 0; m < r.n; ++m) {
      const int i = r.packed[m];
      EXPECT_EQ(never.last().rows[i].esd, std::sqrt(1.0 * r.inverse(m, m)));
      EXPECT_EQ(always.last().rows[i].esd, std::sqrt(chi2w * r.inverse(m, m)));
      EXPECT_EQ(always.last().rows[i].value, r.last().rows[i].value);
    }
    // The EoS's covariance is the refinement's without E0's row and column:
    // V0, K0, K' of the refinement (packed 1, 2, 3) are ParamIndex 0, 1, 2.
    for (const EnergyFitResult* o : {&r, &always, &never}) {
      for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) EXPECT_EQ(o->eosCovariance[a][b], o->covariance(a + 1, b + 1)) << a << b;
      }
      EXPECT_EQ(o->eosCovariance[kKpp][kKpp], 0.0);
    }
    // The console's rule is one of the two.
    const EnergyFitResult& rule = (chi2w > 1.0 || r.unitWeights) ? always : never;
    EXPECT_EQ(std::memcmp(&rule.eosCovariance, &r.eosCovariance, sizeof(Matrix7)), 0);
  }
}

TEST(EnergyEsdScaling, AStoppedFitIsLeftAsItIs) {
  const EnergyCurve truth = energyCurve(EosFamily::kBirchMurnaghan, 3, {20.45, 0.55, 4.3}, -5.4239);
  // Four points give the four parameters of the form and no degree of freedom.
  const std::vector<EnergyPoint> data = energyData(truth, 4);
  EnergyFitSetup setup = energyFitProblem(data, EosFamily::kBirchMurnaghan, 3);
  const EnergyFitResult r = fitEnergy(setup.problem);
  ASSERT_EQ(r.end, FitEnd::kTooFewData);
  const EnergyFitResult o = withEsdScaling(r, EsdScaling::kNever);
  EXPECT_EQ(o.end, FitEnd::kTooFewData);
  EXPECT_EQ(o.covariance.n, 0);
}

// energyCurveOf of an EoS in GPa gives K0 in each unit per A^3 (and K'' in
// A^3 per unit), E0 as given; that of a result is the curve of its EoS.
TEST(EnergyCurveOf, AnEosInGpaInTheUnitsOfEachEnergy) {
  Eos eos;
  eos.family = EosFamily::kBirchMurnaghan;
  eos.order = 4;
  eos.params = {20.45, 88.0, 4.3, -0.06};
  for (const EnergyUnitName& u : kEnergyUnits) {
    SCOPED_TRACE(u.name);
    const EnergyCurve c = energyCurveOf(eos, -5.4, u.unit);
    EXPECT_EQ(c.e0, -5.4);
    EXPECT_EQ(c.eos.params[kV0], 20.45);
    EXPECT_EQ(c.eos.params[kK0], bulkModulusFromGpa(88.0, u.unit));
    EXPECT_EQ(c.eos.params[kKp], 4.3);
    EXPECT_EQ(c.eos.params[kKpp], bulkModulusToGpa(-0.06, u.unit));
    // K0 V0 is an energy: the same in eV whatever the unit.
    EXPECT_NEAR(energyToEv(c.eos.params[kK0], u.unit), 88.0 / kGpaPerEvPerCubicAngstrom, 1e-15);
    // And back: the EoS in GPa, to rounding.
    const Eos back = energyEosInGpa(c, u.unit);
    EXPECT_EQ(back.params[kV0], 20.45);
    EXPECT_NEAR(back.params[kK0], 88.0, 1e-13);
    EXPECT_NEAR(back.params[kKpp], -0.06, 1e-16);
    EXPECT_EQ(back.params[kKp], 4.3);
  }
  const EnergyFitResult r = fitted(kCases[2]);
  const EnergyCurve a = energyCurveOf(r);
  const EnergyCurve b = energyCurveOf(r.eos, r.e0, r.unit);
  EXPECT_EQ(std::memcmp(&a.eos.params, &b.eos.params, sizeof(EosParams)), 0);
  EXPECT_EQ(a.e0, b.e0);
}

// sigma(E) at a volume against a propagation of its own: the derivatives of
// energyAt by central differences in each refined parameter (K0 in GPa), and
// sum g_i C_ij g_j over the covariance; in Ry as in eV, for BM4 with K''.
TEST(EnergySigmaAt, ThePropagatedSigmaOfTheCurve) {
  const EnergyCurve truth = energyCurve(EosFamily::kBirchMurnaghan, 4, {20.45, 0.55, 4.3, -9.5}, -5.4239);
  for (const EnergyUnit unit : {EnergyUnit::kElectronVolt, EnergyUnit::kRydberg}) {
    std::vector<EnergyPoint> data = energyData(truth, 11, 0.06, 3e-5);
    for (EnergyPoint& p : data) p.e = energyFromEv(p.e, unit);
    const EnergyFitResult r = fitEnergy(energyFitProblem(data, EosFamily::kBirchMurnaghan, 4, unit).problem);
    ASSERT_TRUE(r.completed());
    ASSERT_EQ(r.n, 5);
    for (const double v : {19.3, 20.45, 21.6, 23.0}) {
      std::array<double, kEnergyParamCount> g{};
      for (int i = 0; i < kEnergyParamCount; ++i) {
        const double x = i == kEnergyE0 ? r.e0 : r.eos.params[i - kEnergyV0];
        const double h = 1e-5 * std::max(std::fabs(x), 1e-2);
        auto at = [&](double step) {
          Eos eos = r.eos;
          double e0 = r.e0;
          if (i == kEnergyE0) {
            e0 += step;
          } else {
            eos.params[i - kEnergyV0] += step;
          }
          return energyAt(energyCurveOf(eos, e0, unit), v);
        };
        g[i] = (at(h) - at(-h)) / (2.0 * h);
      }
      double variance = 0.0;
      for (int m = 0; m < r.n; ++m) {
        for (int l = 0; l < r.n; ++l) variance += g[r.packed[m]] * r.covariance(m, l) * g[r.packed[l]];
      }
      EXPECT_NEAR(energySigmaAt(r, v), std::sqrt(variance), 1e-5 * std::sqrt(variance)) << v;
    }
    EnergyFitResult stopped = r;
    stopped.end = FitEnd::kDiverged;
    EXPECT_TRUE(std::isnan(energySigmaAt(stopped, 20.0)));
  }
}

}  // namespace
}  // namespace velkor
