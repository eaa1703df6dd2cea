// Propagated uncertainties: sigma(P) from the analytic gradient and the
// var-covar of V, K, K' at a pressure from differences in V0, K0 and K',
// checked against closed forms and against the gradient along the isotherm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "velkor/eos.h"
#include "eos_states.h"

namespace velkor::test {
namespace {

Matrix7 onlyOne(int j, double variance) {
  Matrix7 c{};
  c[j][j] = variance;
  return c;
}

double numericPressurePartial(Eos s, int j, double v, double t) {
  const double x = s.params[j];
  return fivePoint(
      [&](double value) {
        s.params[j] = value;
        const double p = pressureAt(s, v, t);
        s.params[j] = x;
        return p;
      },
      x, 1e-3 * std::fabs(x));
}

TEST(DerivedQuantityCovariance, LeavesTheParametersBitForBit) {
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const Eos s = makeEos(fo, thermal, fo.order == 4 ? 1 : 0);
      const Matrix7 covariance = correlatedCovariance();
      const Eos before = s;
      const Matrix7 m = derivedQuantityCovariance(s, covariance, 12.0, thermal == 1 ? kHot : kTref);
      // The differences in V0, K0 and K' are taken on a copy: the EoS given keeps every bit.
      EXPECT_EQ(std::memcmp(before.params.data(), s.params.data(), sizeof before.params), 0) << describe(fo, thermal);
      EXPECT_EQ(before.family, s.family);
      EXPECT_EQ(before.order, s.order);
      EXPECT_EQ(before.kppRefined, s.kppRefined);
      EXPECT_EQ(covariance, correlatedCovariance());
      for (int r = 0; r < kParamCount; ++r)
        for (int c = 0; c < kParamCount; ++c) {
          if (r < 3 && c < 3) continue;
          EXPECT_EQ(m[r][c], 0.0) << describe(fo, thermal) << " entry " << r << "," << c;
        }
      EXPECT_GT(m[0][0], 0.0);
      EXPECT_GT(m[1][1], 0.0);
      EXPECT_NEAR(m[0][1], m[1][0], 1e-14 * std::sqrt(m[0][0] * m[1][1]));
    }
  }
}

TEST(PressureSigma, WithOnlyK0IsTheK0TermAlone) {
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const Eos s = makeEos(fo, thermal, fo.order == 4 ? 1 : 0);
      const Matrix7 covariance = onlyOne(kK0, 4.0);
      const double t = thermal == 1 ? kHot : kTref;
      for (const double v : {70.0, 90.0, 104.0}) {
        const double expected = std::fabs(numericPressurePartial(s, kK0, v, t)) * 2.0;
        EXPECT_NEAR(pressureSigma(s, covariance, v, t), expected, 1e-8 * expected) << describe(fo, thermal) << " V " << v;
      }
    }
  }
}

TEST(DerivedQuantityCovariance, VolumeVarianceFollowsTheIsotherm) {
  // At constant P, dV/dK0 = (dP/dK0) V / K. The volume search stops within
  // 1e-5 |P|, an error of the same size as the change the K0 step of 1e-5
  // makes, so the quotient is only as good as the two searches run alike:
  // here to a few parts in 1e3. (The order-4 parameters of these tests land
  // on search paths that differ by up to some per cent.)
  for (const FamilyOrder fo : kFamilyOrders) {
    if (fo.order == 4) continue;
    for (const int thermal : {0, 1}) {
      const Eos s = makeEos(fo, thermal);
      const Matrix7 covariance = onlyOne(kK0, 4.0);
      const double t = thermal == 1 ? kHot : kTref;
      for (const double p : {0.5, 5.0, 30.0, 100.0}) {
        const double v = volumeAt(s, p, t);
        const double dv = pressureDerivatives(s, v, t)[kK0] * v / bulkModulusAt(s, v, t);
        const double expected = dv * dv * 4.0;
        EXPECT_NEAR(derivedQuantityCovariance(s, covariance, p, t)[0][0], expected, 5e-3 * expected)
            << describe(fo, thermal) << " P " << p;
      }
    }
  }
}

TEST(DerivedQuantityCovariance, MurnaghanMatchesItsClosedForm) {
  // V = V0 b^(-1/K'), b = 1 + K'P/K0; K = K0 + K'P; K' constant.
  const Eos s = makeEos({EosFamily::kMurnaghan, 3});
  const Matrix7 c = correlatedCovariance();
  const double v0 = 100.0, k0 = 160.0, kp = 4.3;
  for (const double p : {1.0, 25.0, 90.0}) {
    const double b = 1.0 + kp * p / k0;
    const double v = v0 * std::pow(b, -1.0 / kp);
    const double d[3][3] = {{v / v0, v * p / (k0 * (k0 + kp * p)), v * (std::log(b) / (kp * kp) - p / (k0 * kp * b))},
                            {0.0, 1.0, p},
                            {0.0, 0.0, 1.0}};
    const Matrix7 m = derivedQuantityCovariance(s, c, p, kTref);
    for (int r = 0; r < 3; ++r)
      for (int q = 0; q < 3; ++q) {
        double expected = 0.0;
        for (int j = 0; j < 3; ++j)
          for (int l = 0; l < 3; ++l) expected += d[r][j] * c[j][l] * d[q][l];
        EXPECT_NEAR(m[r][q], expected, 1e-6 * std::sqrt(m[r][r] * m[q][q])) << "P " << p << " entry " << r << "," << q;
      }
  }
}

TEST(DerivedQuantityCovariance, AtZeroPressureTheVolumeVarianceIsThatOfV0) {
  // V(P = 0) is V0(T) whatever K0 and K' are, so sigma(V) = sigma(V0) V0(T)/V0.
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const Eos s = makeEos(fo, thermal);
      const Matrix7 covariance = correlatedCovariance();
      const double t = thermal == 1 ? kHot : kTref;
      const double ratio = volumeZeroAt(s, t) / 100.0;
      const double expected = covariance[kV0][kV0] * ratio * ratio;
      EXPECT_NEAR(derivedQuantityCovariance(s, covariance, 0.0, t)[0][0], expected, 1e-8 * expected) << describe(fo, thermal);
    }
  }
}

TEST(Uncertainties, KppAndThermalParametersReachSigmaPButNotTheDerivedMatrix) {
  struct Case {
    FamilyOrder fo;
    int thermal;
    int param;
    double sigma;
  };
  const Case cases[] = {{{EosFamily::kBirchMurnaghan, 4}, 0, kKpp, 0.005}, {{EosFamily::kNaturalStrain, 4}, 1, kKpp, 0.005},
                        {{EosFamily::kVinet, 3}, 1, kAlpha0, 1e-6},        {{EosFamily::kBirchMurnaghan, 3}, 1, kAlpha1, 1e-9},
                        {{EosFamily::kNaturalStrain, 3}, 1, kDKdT, 0.001}};
  for (const auto& c : cases) {
    const Eos s = makeEos(c.fo, c.thermal, c.fo.order == 4 ? 1 : 0);
    const Matrix7 covariance = onlyOne(c.param, c.sigma * c.sigma);
    const double t = c.thermal == 1 ? kHot : kTref;
    const double expected = std::fabs(numericPressurePartial(s, c.param, 85.0, t)) * c.sigma;
    EXPECT_GT(expected, 0.0);
    EXPECT_NEAR(pressureSigma(s, covariance, 85.0, t), expected, 1e-7 * expected) << describe(c.fo, c.thermal);
    EXPECT_EQ(derivedQuantityCovariance(s, covariance, 20.0, t), Matrix7{}) << describe(c.fo, c.thermal);
  }
}

}  // namespace
}  // namespace velkor::test
