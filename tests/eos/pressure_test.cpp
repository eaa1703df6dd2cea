// Pressure from volume: zero pressure at V0(T), the implied K'' of truncated
// equations and the temperature dependence of V0 and K0.
#include <gtest/gtest.h>

#include <cmath>

#include "velkor/eos.h"
#include "eos_states.h"

namespace velkor::test {
namespace {

TEST(PressureAt, IsExactlyZeroAtTheZeroPressureVolume) {
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const auto s = makeEos(fo, thermal);
      const double t = thermal == 1 ? kHot : kTref;
      const double v0 = thermal == 1 ? volumeZeroAt(s, t) : s.params[kV0];
      EXPECT_EQ(pressureAt(s, v0, t), 0.0) << describe(fo, thermal);
    }
  }
}

TEST(PressureAt, IncreasesUnderCompression) {
  for (const FamilyOrder fo : kFamilyOrders) {
    const auto s = makeEos(fo);
    double previous = pressureAt(s, 110.0, kTref);
    for (double v = 105.0; v > 65.0; v -= 5.0) {
      const double p = pressureAt(s, v, kTref);
      EXPECT_GT(p, previous) << describe(fo) << " V " << v;
      previous = p;
    }
  }
}

struct ImpliedCase {
  FamilyOrder fo;
  double kp;   // K' after the rule
  double kpp;  // K'' after the rule
};

TEST(ApplyImpliedKpp, SetsTheValuesTheTruncationImplies) {
  // K0 = 160, K' = 4.3, K'' = -0.03 before the rule.
  const ImpliedCase cases[] = {
      {{EosFamily::kBirchMurnaghan, 2}, 4.0, -35.0 / (9.0 * 160.0)},
      {{EosFamily::kBirchMurnaghan, 3}, 4.3, -(1.3 * 0.3 + 35.0 / 9.0) / 160.0},
      {{EosFamily::kBirchMurnaghan, 4}, 4.3, -0.03},
      {{EosFamily::kNaturalStrain, 2}, 2.0, -1.0 / 160.0},
      {{EosFamily::kNaturalStrain, 3}, 4.3, -(1.0 + 2.3 + 2.3 * 2.3) / 160.0},
      {{EosFamily::kNaturalStrain, 4}, 4.3, -0.03},
      {{EosFamily::kMurnaghan, 3}, 4.3, -0.03},
      {{EosFamily::kMurnaghan, 4}, 4.3, -0.03},
      {{EosFamily::kVinet, 3}, 4.3, -0.03},
      {{EosFamily::kVinet, 4}, 4.3, -0.03},
  };
  for (const auto& c : cases) {
    const auto s = makeEos(c.fo);
    EXPECT_DOUBLE_EQ(s.params[kKp], c.kp) << describe(c.fo);
    EXPECT_DOUBLE_EQ(s.params[kKpp], c.kpp) << describe(c.fo);
    EXPECT_EQ(s.params[kK0], 160.0);
  }
}

TEST(ApplyImpliedKpp, MakesTheFourthOrderTermVanish) {
  // With the implied K'' the order-4 pressure is that of the truncated order.
  for (const EosFamily family : {EosFamily::kBirchMurnaghan, EosFamily::kNaturalStrain}) {
    for (const int order : {2, 3}) {
      auto s = makeEos({family, order});
      for (double v = 70.0; v <= 110.0; v += 10.0) {
        const double truncated = pressureAt(s, v, kTref);
        s.order = 4;
        EXPECT_NEAR(pressureAt(s, v, kTref), truncated, 1e-12 * 160.0) << describe({family, order}) << " V " << v;
        s.order = order;
      }
    }
  }
}

TEST(PressureAt, IgnoresWhatTheFamilyAndOrderDoNotUse) {
  // Order 2 Birch-Murnaghan ignores K' and K''; Vinet and Murnaghan ignore K''
  // at any order; orders 2 and 3 ignore K''.
  struct Case {
    FamilyOrder fo;
    int param;
  };
  const Case cases[] = {{{EosFamily::kBirchMurnaghan, 2}, kKp}, {{EosFamily::kBirchMurnaghan, 2}, kKpp}, {{EosFamily::kBirchMurnaghan, 3}, kKpp},
                        {{EosFamily::kNaturalStrain, 3}, kKpp}, {{EosFamily::kVinet, 4}, kKpp},         {{EosFamily::kMurnaghan, 4}, kKpp}};
  for (const auto& c : cases) {
    auto s = makeEos(c.fo);
    const double before = pressureAt(s, 80.0, kTref);
    s.params[c.param] = 7.5;
    EXPECT_EQ(pressureAt(s, 80.0, kTref), before) << describe(c.fo) << " parameter " << c.param;
  }
}

TEST(PressureAt, FourthOrderWithZeroCoefficientEqualsSecondOrder) {
  // K0 = 100, K' = 4, K'' = -35/900 zero both b3 and b4.
  auto s = makeEos({EosFamily::kBirchMurnaghan, 4});
  s.params[kK0] = 100.0;
  s.params[kKp] = 4.0;
  s.params[kKpp] = -35.0 / 900.0;
  for (double v = 70.0; v <= 110.0; v += 10.0) {
    const double fourth = pressureAt(s, v, kTref);
    s.order = 2;
    EXPECT_NEAR(fourth, pressureAt(s, v, kTref), 1e-12 * 100.0) << "V " << v;
    s.order = 4;
  }
}

TEST(VolumeZeroAt, IntegratesTheThermalExpansion) {
  const auto s = makeEos({EosFamily::kBirchMurnaghan, 3}, 1);
  // d ln V0 / dT = alpha0 + alpha1 T.
  for (const double t : {100.0, 500.0, 1200.0}) {
    const double slope = fivePoint([&](double x) { return std::log(volumeZeroAt(s, x)); }, t, 1.0);
    EXPECT_NEAR(slope, 3e-5 + 1e-8 * t, 1e-12) << "T " << t;
  }
  EXPECT_EQ(volumeZeroAt(s, kTref), 100.0);
  // Within 1e-5 K of Tref V0 is taken as it is, while K0(T) already moves.
  const double near = kTref + 5e-6;
  EXPECT_EQ(volumeZeroAt(s, near), 100.0);
  EXPECT_NE(pressureAt(s, 90.0, near), pressureAt(s, 90.0, kTref));
}

TEST(PressureAt, ThermalModeFollowsTheReferenceValuesAtT) {
  // At T the EoS is the isothermal one with V0(T) and K0(T) = K0 + dK/dT (T - Tref).
  for (const FamilyOrder fo : kFamilyOrders) {
    const auto hot = makeEos(fo, 1);
    auto shifted = makeEos(fo);
    shifted.params[kV0] = volumeZeroAt(hot, kHot);
    shifted.params[kK0] = 160.0 + (-0.02) * (kHot - kTref);
    for (double v = 75.0; v <= 110.0; v += 5.0)
      EXPECT_NEAR(pressureAt(hot, v, kHot), pressureAt(shifted, v, 0.0), 1e-12 * 160.0) << describe(fo) << " V " << v;
  }
}

}  // namespace
}  // namespace velkor::test
