// Propagated uncertainties: sigma(P) from the analytic gradient and the
// var-covar of V, K, K' at a pressure from differences in V0, K0 and K',
// checked against closed forms and against the gradient along the isotherm.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstring>
#include <string>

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

// The derivative of a quantity of the EoS at (x, t) with respect to parameter
// j, by a five-point difference in the parameter itself (the thermal ones
// through the EoS, not through a chain rule).
template <class Quantity>
double parameterPartial(Eos s, int j, Quantity quantity, double x, double t) {
  const double value = s.params[j];
  return fivePoint(
      [&](double y) {
        s.params[j] = y;
        const double q = quantity(s, x, t);
        s.params[j] = value;
        return q;
      },
      value, 4e-3 * std::fabs(value));
}

// D C D' of the rows given, summed in any order.
Matrix7 expectedPropagation(const std::array<std::array<double, kParamCount>, 4>& d, const Matrix7& c) {
  Matrix7 m{};
  for (int r = 0; r < 4; ++r)
    for (int q = 0; q < 4; ++q)
      for (int j = 0; j < kParamCount; ++j)
        for (int l = 0; l < kParamCount; ++l) m[r][q] += d[r][j] * c[j][l] * d[q][l];
  return m;
}

// Entries of K'' (row and column 3) within `kppRelative`, of K' within ten times
// `relative`: where K' and K'' are themselves nested differences (Vinet and
// Natural Strain have no closed K or K'), their rounding is some 1e-10 of K'
// and 1e-8 of K'', and a difference of them in a parameter keeps fewer digits.
void expectMatrixNear(const Matrix7& got, const Matrix7& expected, double relative, double kppRelative,
                      const std::string& what) {
  for (int r = 0; r < 4; ++r)
    for (int q = 0; q < 4; ++q) {
      const double scale = std::sqrt(expected[r][r] * expected[q][q]);
      const double tolerance = (r == 3 || q == 3 ? kppRelative : r == 2 || q == 2 ? 10.0 * relative : relative) * scale;
      EXPECT_NEAR(got[r][q], expected[r][q], tolerance) << what << " entry " << r << "," << q;
    }
}

// At a volume: P, K, K' and K'' against five-point differences in each of the
// seven parameters (thermal ones included at a temperature away from Tref).
TEST(VolumeQuantityCovariance, IsThePropagationOfNumericalDerivatives) {
  const auto k = [](const Eos& e, double v, double t) { return bulkModulusAt(e, v, t); };
  const auto kp = [](const Eos& e, double v, double t) { return bulkModulusPrimeAt(e, v, t); };
  const auto kpp = [](const Eos& e, double v, double t) { return bulkModulusSecondAt(e, v, t); };
  const auto p = [](const Eos& e, double v, double t) { return pressureAt(e, v, t); };
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const Eos s = makeEos(fo, thermal, fo.order == 4 ? 1 : 0);
      Matrix7 c = correlatedCovariance();
      // The parameters the EoS does not have carry no variance, as after a fit.
      const bool hasKpp = fo.order == 4;
      for (int j = 0; j < kParamCount; ++j)
        for (int l = 0; l < kParamCount; ++l) {
          const bool absent = (j >= kAlpha0 && thermal == 0) || (j == kKpp && !hasKpp) ||
                              (l >= kAlpha0 && thermal == 0) || (l == kKpp && !hasKpp) ||
                              (fo.order == 2 && (j == kKp || l == kKp));
          if (absent) c[j][l] = 0.0;
        }
      const double t = thermal == 1 ? kHot : kTref;
      for (const double v : {72.0, 90.0}) {
        std::array<std::array<double, kParamCount>, 4> d{};
        for (int j = 0; j < kParamCount; ++j) {
          if (c[j][j] == 0.0) continue;
          d[0][j] = parameterPartial(s, j, p, v, t);
          d[1][j] = parameterPartial(s, j, k, v, t);
          d[2][j] = parameterPartial(s, j, kp, v, t);
          d[3][j] = parameterPartial(s, j, kpp, v, t);
        }
        const Matrix7 m = volumeQuantityCovariance(s, c, v, 0.0, t);
        expectMatrixNear(m, expectedPropagation(d, c), 1e-5, 3e-2, describe(fo, thermal) + " V " + std::to_string(v));
        for (int r = 0; r < kParamCount; ++r)
          for (int q = 0; q < kParamCount; ++q) {
            if (r >= 4 || q >= 4) {
              EXPECT_EQ(m[r][q], 0.0);
            }
          }
        // The P row is PCAL's sigma(P), to the last bit.
        EXPECT_EQ(std::sqrt(m[0][0]), pressureSigma(s, c, v, t)) << describe(fo, thermal);
      }
    }
  }
}

// The argument's own sigma, alone (no parameter variance): sigma(P) = K/V
// sigma(V) at a volume, sigma(V) = V/K sigma(P) at a pressure, and the K, K'
// rows by the slopes of five-point differences along the isotherm.
TEST(ArgumentSigma, IsCarriedByTheSlopesAlongTheIsotherm) {
  const Matrix7 none{};
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const Eos s = makeEos(fo, thermal);
      const double t = thermal == 1 ? kHot : kTref;
      const double v = 85.0, sigmaV = 0.02;
      const double dpdv = fivePoint([&](double x) { return pressureAt(s, x, t); }, v, 1e-3 * v);
      const double dkdv = fivePoint([&](double x) { return bulkModulusAt(s, x, t); }, v, 1e-3 * v);
      const double dkpdv = fivePoint([&](double x) { return bulkModulusPrimeAt(s, x, t); }, v, 1e-3 * v);
      const Matrix7 m = volumeQuantityCovariance(s, none, v, sigmaV, t);
      EXPECT_NEAR(std::sqrt(m[0][0]), std::fabs(dpdv) * sigmaV, 1e-7 * std::fabs(dpdv) * sigmaV) << describe(fo, thermal);
      EXPECT_NEAR(m[0][1], dpdv * dkdv * sigmaV * sigmaV, 1e-5 * std::fabs(dpdv * dkdv) * sigmaV * sigmaV);
      EXPECT_NEAR(m[2][2], dkpdv * dkpdv * sigmaV * sigmaV, 1e-4 * dkpdv * dkpdv * sigmaV * sigmaV + 1e-20);
      EXPECT_NEAR(pressureSigmaWithVolumeSigma(s, none, v, sigmaV, t), std::fabs(dpdv) * sigmaV,
                  1e-7 * std::fabs(dpdv) * sigmaV);
      const double p = 12.0, sigmaP = 0.05;
      const Matrix7 atP = pressureQuantityCovariance(s, none, p, sigmaP, t);
      const double vp = volumeAt(s, p, t);
      const double expected = vp / bulkModulusAt(s, vp, t) * sigmaP;
      EXPECT_NEAR(std::sqrt(atP[0][0]), expected, 1e-12 * expected) << describe(fo, thermal);
      EXPECT_NEAR(std::sqrt(atP[1][1]), bulkModulusPrimeAt(s, vp, t) * sigmaP, 1e-12) << describe(fo, thermal);
    }
  }
}

// With no sigma of the argument the new functions give the old numbers to the
// last bit: sigma(P) of PCAL, and the V, K, K' matrix of ESD; and K'' at a
// pressure is propagated in V0, K0 and K' only, as the rest of that matrix.
TEST(ArgumentSigma, ZeroLeavesTheConsolesNumbersBitForBit) {
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const Eos s = makeEos(fo, thermal, fo.order == 4 ? 1 : 0);
      const Matrix7 c = correlatedCovariance();
      const double t = thermal == 1 ? kHot : kTref;
      EXPECT_EQ(pressureSigmaWithVolumeSigma(s, c, 80.0, 0.0, t), pressureSigma(s, c, 80.0, t));
      const Matrix7 old = derivedQuantityCovariance(s, c, 15.0, t);
      const Matrix7 four = pressureQuantityCovariance(s, c, 15.0, 0.0, t);
      for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 3; ++q) EXPECT_EQ(four[r][q], old[r][q]) << describe(fo, thermal);
      if (fo.family != EosFamily::kMurnaghan) {
        EXPECT_GT(four[3][3], 0.0) << describe(fo, thermal);
      }
      Matrix7 onlyKpp{};
      onlyKpp[kKpp][kKpp] = 1e-4;
      EXPECT_EQ(pressureQuantityCovariance(s, onlyKpp, 15.0, 0.0, t)[3][3], 0.0) << describe(fo, thermal);
    }
  }
}

// K'' at a pressure: the derivative at constant P of K''(V(P)) in K0, by
// five-point differences of K'' at the volume the console's search finds.
TEST(PressureQuantityCovariance, KppRowFollowsTheVolumeAtThePressure) {
  for (const FamilyOrder fo : kFamilyOrders) {
    if (fo.family == EosFamily::kMurnaghan) continue;  // K'' is 0 at every pressure
    const Eos s = makeEos(fo, 0, fo.order == 4 ? 1 : 0);
    const double p = 20.0;
    const double numeric = parameterPartial(
        s, kK0, [](const Eos& e, double x, double t) { return bulkModulusSecondAt(e, volumeAtPrecise(e, x, t), t); },
        p, kTref);
    const Matrix7 m = pressureQuantityCovariance(s, onlyOne(kK0, 4.0), p, 0.0, kTref);
    // Natural Strain's K'' is a difference of a difference of a difference of
    // P: its ESD keeps a few per cent, the others' a few in 1e3.
    const double tolerance = fo.family == EosFamily::kNaturalStrain ? 5e-2 : 3e-3;
    EXPECT_NEAR(std::sqrt(m[3][3]), std::fabs(numeric) * 2.0, tolerance * std::fabs(numeric) * 2.0) << describe(fo);
  }
}

}  // namespace
}  // namespace velkor::test
