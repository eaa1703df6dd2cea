// Volume from pressure: the stepping search and the Murnaghan closed form
// invert pressureAt, anchored on V0(T).
#include <gtest/gtest.h>

#include <cmath>

#include "velkor/eos.h"
#include "eos_states.h"

namespace velkor::test {
namespace {

TEST(VolumeAt, WorkedBirchMurnaghanValues) {
  const auto s = makeEos({kBirchMurnaghan, 3});  // V0 100, K0 160, K' 4.3
  EXPECT_NEAR(volumeAt(s, 10.0, kTref), 94.6046, 1e-4);
  EXPECT_NEAR(volumeAt(s, -15.0, kTref), 112.94, 5e-3);
  // Below the lowest pressure this EoS reaches: the search finds no volume.
  EXPECT_TRUE(std::isnan(volumeAt(s, -30.0, kTref)));
}

TEST(VolumeAt, MeetsItsToleranceOverAGridOfPressures) {
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const auto s = makeEos(fo, thermal);
      const double t = thermal == 1 ? kHot : kTref;
      for (const double p : {-2.0, 0.01, 0.5, 5.0, 20.0, 60.0, 150.0}) {
        const double v = volumeAt(s, p, t);
        EXPECT_LE(std::fabs(p - pressureAt(s, v, t)), 1e-5 * std::fabs(p)) << describe(fo, thermal) << " P " << p;
        EXPECT_LT(v, 1.2 * volumeZeroAt(s, t));
      }
    }
  }
}

TEST(VolumeAt, ZeroPressureGivesTheZeroPressureVolume) {
  // Murnaghan exactly (base 1); the search either runs out and gives V0(T) or
  // stops where the pressure rounds to exactly zero, within a few ulps of it.
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const auto s = makeEos(fo, thermal);
      const double t = thermal == 1 ? kHot : kTref;
      const double v0 = thermal == 1 ? volumeZeroAt(s, t) : 100.0;
      const double tolerance = fo.family == kMurnaghan ? 0.0 : 1e-14 * v0;
      EXPECT_NEAR(volumeAt(s, 0.0, t), v0, tolerance) << describe(fo, thermal);
    }
  }
}

TEST(VolumeAt, MurnaghanInvertsInClosedForm) {
  for (const int thermal : {0, 1}) {
    const auto s = makeEos({kMurnaghan, 3}, thermal);
    const double t = thermal == 1 ? kHot : kTref;
    for (double v = 60.0; v <= 110.0; v += 2.5)
      EXPECT_NEAR(volumeAt(s, pressureAt(s, v, t), t), v, 1e-12 * v) << "V " << v;
  }
}

TEST(VolumeAt, OutsideTheRangeOfTheEosThereIsNoVolume) {
  // Every EoS here has a lowest pressure under expansion (Murnaghan's base turns
  // negative below -K0/K'); no search family reaches 1e308 before its volume runs
  // out. Either way the answer is not a number, never V0(T).
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const auto s = makeEos(fo, thermal);
      const double t = thermal == 1 ? kHot : kTref;
      EXPECT_TRUE(std::isnan(volumeAt(s, -99.9, t))) << describe(fo, thermal);
      EXPECT_TRUE(std::isnan(volumeAt(s, -500.0, t))) << describe(fo, thermal);
      if (fo.family != kMurnaghan) {
        EXPECT_TRUE(std::isnan(volumeAt(s, 1e308, t))) << describe(fo, thermal);
      }
    }
  }
}

// The pressure evaluations of one answer are bounded: a search that finds its
// bound spent ends as not converged, one that does not gives the same bits as
// without a bound. At P exactly 0 the unconverged result is V0(T).
TEST(VolumeAt, ABoundOnTheEvaluationsCutsASearchOnlyWhenItIsSpent) {
  for (const FamilyOrder fo : {FamilyOrder{kBirchMurnaghan, 3}, FamilyOrder{kVinet, 3}}) {
    const auto s = makeEos(fo, 1);
    const double free = volumeAt(s, 37.5, kHot);
    long needed = 0;
    while (true) {
      SearchWork work{needed};
      const double v = volumeAt(s, 37.5, kHot, &work);
      if (!std::isnan(v)) {
        EXPECT_EQ(v, free) << describe(fo);
        break;
      }
      ++needed;
      ASSERT_LT(needed, 10002) << describe(fo);
    }
    EXPECT_GT(needed, 10) << describe(fo);  // the bound was met by the steps of the search
    {
      SearchWork work{needed + 1000};
      EXPECT_EQ(volumeAt(s, 37.5, kHot, &work), free) << describe(fo);
      EXPECT_EQ(work.left, 1000) << describe(fo);  // one evaluation per step taken
    }
    {
      // Searches that share one bound share its evaluations: the second finds them spent.
      SearchWork shared{needed};
      EXPECT_EQ(volumeAt(s, 37.5, kHot, &shared), free) << describe(fo);
      EXPECT_TRUE(std::isnan(volumeAt(s, 37.5, kHot, &shared))) << describe(fo);
    }
    SearchWork spent{0};
    EXPECT_EQ(volumeAt(s, 0.0, kHot, &spent), volumeZeroAt(s, kHot)) << describe(fo);
  }
}

}  // namespace
}  // namespace velkor::test
