// Volume from pressure: the stepping search and the Murnaghan closed form
// invert pressureAt, anchored on V0(T).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "velkor/eos.h"
#include "eos_states.h"
#include "reference_values.h"

namespace velkor::test {
namespace {

TEST(VolumeAt, WorkedBirchMurnaghanValues) {
  const auto s = makeEos({EosFamily::kBirchMurnaghan, 3});  // V0 100, K0 160, K' 4.3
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
      const double tolerance = fo.family == EosFamily::kMurnaghan ? 0.0 : 1e-14 * v0;
      EXPECT_NEAR(volumeAt(s, 0.0, t), v0, tolerance) << describe(fo, thermal);
    }
  }
}

// How a search ends, case by case: the EoS (the parameters of eos_states.h
// with K'' replaced where a row gives one), the pressure, and what the answer
// must be. K'' = -Infinity is what the implied-K'' rule leaves after a K0 of 0
// (-(K'-3)(K'-4) - 35/9 over +0); an order-4 EoS that keeps it has a pressure
// of +-Infinity on either side of V0 and none (0 times Infinity) at V0, so the
// search meets a residual that is not a number and has no volume to give, at
// P = 0 as anywhere else. A defined EoS at P = 0 still answers V0(T) (exactly
// where the search gives up, within a few ulps where it stops on a residual
// that rounds to exactly 0, as in ZeroPressureGivesTheZeroPressureVolume).
enum class SearchEnd { kV0, kNoVolume };
struct SearchEndCase {
  FamilyOrder fo;
  double kpp;  // NaN: the K'' of makeEos
  double p;
  SearchEnd end;
};
constexpr double kKeep = std::numeric_limits<double>::quiet_NaN();
constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
constexpr SearchEndCase kSearchEnds[] = {
    {{EosFamily::kBirchMurnaghan, 4}, kMinusInfinity, 0.0, SearchEnd::kNoVolume},
    {{EosFamily::kBirchMurnaghan, 4}, kMinusInfinity, 1.0, SearchEnd::kNoVolume},
    {{EosFamily::kBirchMurnaghan, 4}, kMinusInfinity, -1.0, SearchEnd::kNoVolume},
    {{EosFamily::kBirchMurnaghan, 4}, -kMinusInfinity, 0.0, SearchEnd::kNoVolume},
    {{EosFamily::kNaturalStrain, 4}, kMinusInfinity, 0.0, SearchEnd::kNoVolume},
    {{EosFamily::kNaturalStrain, 4}, kMinusInfinity, 10.0, SearchEnd::kNoVolume},
    {{EosFamily::kBirchMurnaghan, 4}, kKeep, 0.0, SearchEnd::kV0},
    {{EosFamily::kNaturalStrain, 4}, kKeep, 0.0, SearchEnd::kV0},
};

TEST(VolumeAt, EndsOfTheSearch) {
  for (const SearchEndCase& c : kSearchEnds) {
    for (const int thermal : {0, 1}) {
      auto s = makeEos(c.fo, thermal);
      if (!std::isnan(c.kpp)) s.params[kKpp] = c.kpp;
      const double t = thermal == 1 ? kHot : kTref;
      const double v = volumeAt(s, c.p, t);
      const std::string what = describe(c.fo, thermal) + " K'' " + std::to_string(s.params[kKpp]) + " P " +
                               std::to_string(c.p) + ": V " + std::to_string(v);
      if (c.end == SearchEnd::kNoVolume) {
        EXPECT_TRUE(std::isnan(v)) << what;
      } else {
        EXPECT_NEAR(v, volumeZeroAt(s, t), 1e-14 * volumeZeroAt(s, t)) << what;
      }
    }
  }
}

TEST(VolumeAt, MurnaghanInvertsInClosedForm) {
  for (const int thermal : {0, 1}) {
    const auto s = makeEos({EosFamily::kMurnaghan, 3}, thermal);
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
      if (fo.family != EosFamily::kMurnaghan) {
        EXPECT_TRUE(std::isnan(volumeAt(s, 1e308, t))) << describe(fo, thermal);
      }
    }
  }
}

// The pressure range of the branch of P(V) through V0(T), on which P falls as V
// grows: from the minimum under expansion (where P turns up again, or at 50
// V0(T)) to the maximum under compression (where P turns down, as it does for a
// small K', or at 1 % of V0(T)), scanned in steps of 0.2 % of the volume.
struct Range {
  double low, high;
};

Range branchThroughZeroPressure(const Eos& s, double t) {
  const double v0 = volumeZeroAt(s, t);
  Range r{0.0, 0.0};
  for (double v = v0 * 0.998; v > 0.01 * v0; v *= 0.998) {
    const double p = pressureAt(s, v, t);
    if (!(p > r.high)) break;
    r.high = p;
  }
  for (double v = v0 * 1.002; v < 50.0 * v0; v *= 1.002) {
    const double p = pressureAt(s, v, t);
    if (!(p < r.low)) break;
    r.low = p;
  }
  return r;
}

// A search finds a volume that meets its tolerance where the branch through
// V0(T) reaches the pressure, and no volume (not-a-number) beyond its maximum or
// below its minimum, where its steps end in a cycle around the extremum: over
// random K' (small ones soften the EoS under compression), pressures and
// temperatures. Pressures within 5 % of an extremum are left out: there the
// region beyond the wanted pressure can be narrower than a step of 0.01 V0,
// and whether the search sees it depends on where its steps fall.
TEST(VolumeAt, FindsAVolumeExactlyWhereTheBranchThroughV0ReachesThePressure) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> kpOf(0.3, 3.0), pressureOf(-80.0, 300.0), temperatureOf(250.0, 900.0);
  int found = 0, none = 0;
  for (const FamilyOrder fo : kFamilyOrders) {
    if (fo.family == EosFamily::kMurnaghan) continue;  // closed form
    for (const int thermal : {0, 1}) {
      auto s = makeEos(fo, thermal);
      for (int k = 0; k < 40; ++k) {
        s.params[kKp] = kpOf(rng);
        const double p = pressureOf(rng);
        const double drawn = temperatureOf(rng);
        const double t = thermal == 1 ? drawn : kTref;
        const Range r = branchThroughZeroPressure(s, t);
        const double v = volumeAt(s, p, t);
        const std::string what = describe(fo, thermal) + " K' " + std::to_string(s.params[kKp]) + " P " +
                                 std::to_string(p) + " range " + std::to_string(r.low) + " to " +
                                 std::to_string(r.high);
        if (p > 0.95 * r.low && p < 0.95 * r.high) {
          ++found;
          EXPECT_LE(std::fabs(p - pressureAt(s, v, t)), 1e-5 * std::fabs(p)) << what << ": V " << v;
        } else if (p < 1.05 * r.low || p > 1.05 * r.high) {
          ++none;
          EXPECT_TRUE(std::isnan(v)) << what << ": V " << v;
        }
      }
    }
  }
  EXPECT_GT(found, 200);
  EXPECT_GT(none, 100);
}

// Far beyond V0/100 and at pressures far below the rounding of P(V): the root
// as solved in exact arithmetic (reference_values.h). Under compression the
// search meets its tolerance, within 1e-5 |P|, a few parts in 1e6 of V; at
// tiny P it stops where a step no longer changes V.
TEST(VolumeAt, ExtremePressuresGiveTheRoot) {
  for (const auto& r : reference::kExtremeVolume) {
    auto s = makeEos(fromCodes(r.family, r.order));
    for (int j : {kV0, kK0, kKp}) s.params[j] = reference::kExtremeParams[j];
    s = withImpliedValues(s);
    const double v = volumeAt(s, r.p, kTref);
    const std::string what = describe(fromCodes(r.family, r.order)) + " P " + std::to_string(r.p);
    if (r.p >= 1.0) {
      EXPECT_NEAR(v, r.v, 5e-6 * r.v) << what;
      EXPECT_LE(std::fabs(r.p - pressureAt(s, v, kTref)), 1e-5 * r.p) << what;
    } else {
      EXPECT_NEAR(v, r.v, 1e-12 * r.v) << what;
    }
  }
}

// The pressure evaluations of one answer are bounded: a search that finds its
// bound spent ends as not converged, one that does not gives the same bits as
// without a bound. At P exactly 0 the unconverged result is V0(T).
TEST(VolumeAt, ABoundOnTheEvaluationsCutsASearchOnlyWhenItIsSpent) {
  for (const FamilyOrder fo : {FamilyOrder{EosFamily::kBirchMurnaghan, 3}, FamilyOrder{EosFamily::kVinet, 3}}) {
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

namespace velkor::test {
namespace {

// The precise volume is where P(V) - P changes sign to the precision of the
// numbers: among the doubles within three ulps of it the residual takes both
// signs (or is 0), and V's own residual is the least of its two neighbours'
// and its own. It agrees with the console's search to that search's tolerance
// wherever the search finds a volume (it finds none at some tiny pressures,
// where the precise search still finds the root); over every family and
// order, tension and compression, at Tref and away from it.
TEST(VolumeAtPrecise, IsTheRootToTheLastUlps) {
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const Eos s = makeEos(fo, thermal);
      const double t = thermal == 1 ? kHot : kTref;
      for (const double p : {-20.0, -1.0, -1e-9, 0.0, 1e-12, 0.37, 5.0, 48.0, 150.0, 900.0}) {
        const double v = volumeAtPrecise(s, p, t);
        ASSERT_TRUE(v > 0.0) << describe(fo, thermal) << " P " << p;
        double lowest = INFINITY, highest = -INFINITY;
        double w = v;
        for (int k = 0; k < 3; ++k) w = std::nextafter(w, 0.0);
        for (int k = 0; k < 7; ++k, w = std::nextafter(w, INFINITY)) {
          lowest = std::min(lowest, pressureAt(s, w, t) - p);
          highest = std::max(highest, pressureAt(s, w, t) - p);
        }
        EXPECT_TRUE(lowest <= 0.0 && highest >= 0.0) << describe(fo, thermal) << " P " << p;
        const double own = std::fabs(pressureAt(s, v, t) - p);
        EXPECT_TRUE(own <= std::fabs(pressureAt(s, std::nextafter(v, 0.0), t) - p) ||
                    own <= std::fabs(pressureAt(s, std::nextafter(v, INFINITY), t) - p))
            << describe(fo, thermal) << " P " << p;
        const double console = volumeAt(s, p, t);
        if (std::isnan(console)) continue;
        const double k = bulkModulusAt(s, v, t);
        EXPECT_NEAR(v, console, 2e-5 * std::fabs(p) * v / k + 1e-12 * v) << describe(fo, thermal) << " P " << p;
      }
    }
  }
}

// Where the branch through V0(T) never reaches the pressure, no volume: a
// third-order Birch-Murnaghan EoS with K' = 2 turns over under compression,
// and every family has a lowest pressure under expansion.
TEST(VolumeAtPrecise, BeyondTheBranchThereIsNoVolume) {
  Eos soft = makeEos({EosFamily::kBirchMurnaghan, 3});
  soft.params[kKp] = 2.0;
  double highest = 0.0;
  for (double v = 99.0; v > 5.0; v -= 0.01) highest = std::max(highest, pressureAt(soft, v, kTref));
  EXPECT_TRUE(std::isnan(volumeAtPrecise(soft, 1.01 * highest, kTref)));
  EXPECT_TRUE(std::isnan(volumeAt(soft, 1.01 * highest, kTref)));
  EXPECT_TRUE(volumeAtPrecise(soft, 0.9 * highest, kTref) > 0.0);
  for (const FamilyOrder fo : kFamilyOrders) {
    const Eos s = makeEos(fo);
    EXPECT_TRUE(std::isnan(volumeAtPrecise(s, -500.0, kTref))) << describe(fo);
  }
  Eos nan = makeEos({EosFamily::kVinet, 3});
  EXPECT_TRUE(std::isnan(volumeAtPrecise(nan, NAN, kTref)));
}

}  // namespace
}  // namespace velkor::test
