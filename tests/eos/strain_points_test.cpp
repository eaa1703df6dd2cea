// The points an f-F plot leaves out: a table of small sets, each point's
// reason worked out by hand from the rule.
#include "velkor/strain_points.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace velkor {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
using L = StrainLeftOut;

struct LeftOutCase {
  const char* name;
  double zero;
  std::vector<double> f, normal, bars;
  std::vector<StrainLeftOut> expected;
};

const LeftOutCase kCases[] = {
    // The bars 1, 2, 25, 2, 3 of the points neither near zero nor undefined:
    // median 2, bound 20; 25 is above it. -0.0001 is not within 1e-4 of 0.
    {"near zero, undefined, wide", 0.0, {0.00009, 0.01, 0.02, 0.03, 0.04, 0.05, -0.0001},
     {248.0, kInf, 160.0, 161.0, 162.0, 163.0, 150.0}, {1.0, 1.0, 1.0, 2.0, 25.0, 2.0, 3.0},
     {L::kNearZero, L::kUndefined, L::kDrawn, L::kDrawn, L::kWideBar, L::kDrawn, L::kDrawn}},
    // Vinet's zero is 1: 1.00005 is near it; an even count takes the mean of the
    // two middle bars ((2 + 4) / 2 = 3, bound 30).
    {"Vinet's zero, even count", 1.0, {1.00005, 1.01, 1.02, 1.03, 1.04}, {5.0, 5.1, 5.2, 5.3, 5.4},
     {100.0, 1.0, 2.0, 4.0, 31.0}, {L::kNearZero, L::kDrawn, L::kDrawn, L::kDrawn, L::kWideBar}},
    {"no strain", 0.0, {kNaN, kNaN}, {1.0, 2.0}, {1.0, 1.0}, {L::kNoStrain, L::kNoStrain}},
    // Near zero whatever F is, even not a number.
    {"near zero before undefined", 0.0, {0.0, 0.01}, {kNaN, 1.0}, {1.0, 1.0}, {L::kNearZero, L::kDrawn}},
};

TEST(StrainPoints, LeavesOutWhatTheRuleSays) {
  for (const LeftOutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(strainPointsLeftOut(c.f, c.normal, c.bars, c.zero), c.expected);
  }
}

}  // namespace
}  // namespace velkor
