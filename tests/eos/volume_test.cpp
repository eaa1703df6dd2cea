// Volume from pressure: the stepping search and the Murnaghan closed form
// invert pressureAt, anchored on V0(T).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eos/eos.h"
#include "eos_states.h"

namespace velkor::test {
namespace {

TEST(VolumeAt, WorkedBirchMurnaghanValues) {
  const auto s = makeState({kBirchMurnaghan, 3});  // V0 100, K0 160, K' 4.3
  EXPECT_NEAR(volumeAt(*s, 10.0, kTref), 94.6046, 1e-4);
  EXPECT_NEAR(volumeAt(*s, -15.0, kTref), 112.94, 5e-3);
  // Below the lowest pressure this EoS reaches: the search finds no volume.
  EXPECT_TRUE(std::isnan(volumeAt(*s, -30.0, kTref)));
}

TEST(VolumeAt, MeetsItsToleranceOverAGridOfPressures) {
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const auto s = makeState(fo, thermal);
      const double t = thermal == 1 ? kHot : kTref;
      for (const double p : {-2.0, 0.01, 0.5, 5.0, 20.0, 60.0, 150.0}) {
        const double v = volumeAt(*s, p, t);
        EXPECT_LE(std::fabs(p - pressureAt(*s, v, t)), 1e-5 * std::fabs(p)) << describe(fo, thermal) << " P " << p;
        EXPECT_LT(v, 1.2 * volumeZeroAt(*s, t));
      }
    }
  }
}

TEST(VolumeAt, ZeroPressureGivesTheZeroPressureVolume) {
  // Murnaghan exactly (base 1); the search either runs out and gives V0(T) or
  // stops where the pressure rounds to exactly zero, within a few ulps of it.
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const auto s = makeState(fo, thermal);
      const double t = thermal == 1 ? kHot : kTref;
      const double v0 = thermal == 1 ? volumeZeroAt(*s, t) : 100.0;
      const double tolerance = fo.family == kMurnaghan ? 0.0 : 1e-14 * v0;
      EXPECT_NEAR(volumeAt(*s, 0.0, t), v0, tolerance) << describe(fo, thermal);
    }
  }
}

TEST(VolumeAt, MurnaghanInvertsInClosedForm) {
  for (const int thermal : {0, 1}) {
    const auto s = makeState({kMurnaghan, 3}, thermal);
    const double t = thermal == 1 ? kHot : kTref;
    for (double v = 60.0; v <= 110.0; v += 2.5)
      EXPECT_NEAR(volumeAt(*s, pressureAt(*s, v, t), t), v, 1e-12 * v) << "V " << v;
  }
}

TEST(VolumeAt, OutsideTheRangeOfTheEosThereIsNoVolume) {
  // Every EoS here has a lowest pressure under expansion (Murnaghan's base turns
  // negative below -K0/K'); no search family reaches 1e308 before its volume runs
  // out. Either way the answer is not a number, never V0(T).
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const auto s = makeState(fo, thermal);
      const double t = thermal == 1 ? kHot : kTref;
      EXPECT_TRUE(std::isnan(volumeAt(*s, -99.9, t))) << describe(fo, thermal);
      EXPECT_TRUE(std::isnan(volumeAt(*s, -500.0, t))) << describe(fo, thermal);
      if (fo.family != kMurnaghan) {
        EXPECT_TRUE(std::isnan(volumeAt(*s, 1e308, t))) << describe(fo, thermal);
      }
    }
  }
}

// Far beyond V0/100 and at pressures far below the rounding of P(V): the root,
// as solved at 50 digits by volume_extremes.py beside this test (V0 100, K0 160,
// K' 4). Under compression the search meets its tolerance, within 1e-5 |P|,
// a few parts in 1e6 of V; at tiny P it stops where a step no longer changes V.
TEST(VolumeAt, ExtremePressuresGiveTheRoot) {
  struct RootCase {
    FamilyOrder fo;
    double p, v;
  };
  constexpr RootCase kRoots[] = {
      {{kBirchMurnaghan, 3}, 1e6, 2.6984556920979387},   {{kBirchMurnaghan, 3}, 1e7, 1.0258616457358442},
      {{kBirchMurnaghan, 3}, 1e8, 0.38625996880033163},  {{kNaturalStrain, 3}, 1e6, 0.52493558463541429},
      {{kNaturalStrain, 3}, 1e7, 0.089932968259936812},  {{kVinet, 3}, 1e6, 0.27726620103191763},
      {{kVinet, 3}, 1e7, 0.017811014553202469},          {{kBirchMurnaghan, 3}, 1e-9, 99.999999999375},
      {{kNaturalStrain, 3}, 1e-9, 99.999999999375},      {{kVinet, 3}, 1e-9, 99.999999999375},
      {{kBirchMurnaghan, 3}, 1e-14, 99.999999999999994},
  };
  for (const RootCase& c : kRoots) {
    auto s = makeState(c.fo);
    s->params[kKp] = 4.0;
    applyImpliedKpp(*s);
    const double v = volumeAt(*s, c.p, kTref);
    const std::string what = describe(c.fo) + " P " + std::to_string(c.p);
    if (c.p >= 1.0) {
      EXPECT_NEAR(v, c.v, 5e-6 * c.v) << what;
      EXPECT_LE(std::fabs(c.p - pressureAt(*s, v, kTref)), 1e-5 * c.p) << what;
    } else {
      EXPECT_NEAR(v, c.v, 1e-12 * c.v) << what;
    }
  }
}

// The pressure evaluations of one answer are bounded: a search that finds its
// bound spent ends as not converged, one that does not gives the same bits as
// without a bound. At P exactly 0 the unconverged result is V0(T).
TEST(VolumeAt, ABoundOnTheEvaluationsCutsASearchOnlyWhenItIsSpent) {
  for (const FamilyOrder fo : {FamilyOrder{kBirchMurnaghan, 3}, FamilyOrder{kVinet, 3}}) {
    const auto s = makeState(fo, 1);
    const double free = volumeAt(*s, 37.5, kHot);
    long needed = 0;
    while (true) {
      const WorkBound bound(*s, needed);
      const double v = volumeAt(*s, 37.5, kHot);
      if (!std::isnan(v)) {
        EXPECT_EQ(v, free) << describe(fo);
        break;
      }
      ++needed;
      ASSERT_LT(needed, 10002) << describe(fo);
    }
    EXPECT_GT(needed, 10) << describe(fo);  // the bound was met by the steps of the search
    {
      const WorkBound bound(*s, needed + 1000);
      EXPECT_EQ(volumeAt(*s, 37.5, kHot), free) << describe(fo);
    }
    const WorkBound spent(*s, 0);
    EXPECT_EQ(volumeAt(*s, 0.0, kHot), volumeZeroAt(*s, kHot)) << describe(fo);
  }
}

}  // namespace
}  // namespace velkor::test
