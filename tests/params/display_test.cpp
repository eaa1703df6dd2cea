// Display units: raw values times their scale, V0 as a cell edge in linear
// mode, and typed values stored back through the inverse rules.
#include <gtest/gtest.h>

#include <cmath>

#include "params/display.h"

namespace velkor {
namespace {

struct UnitCase {
  int linear;
  int index;
  double raw;
  double display;
};

constexpr UnitCase kUnitCases[] = {
    {0, kV0, 74.5, 74.5},       {1, kV0, 125.0, 5.0},      {0, kK0, 160.0, 160.0},
    {0, kAlpha0, 3e-5, 3.0},    {0, kAlpha1, 2.5e-8, 2.5}, {1, kDKdT, -0.02, -0.02},
    {1, kKpp, -0.02431, -0.02431},
};

TEST(DisplayValues, RawAndDisplayUnitsCorrespond) {
  for (const UnitCase& u : kUnitCases) {
    RunState s;
    s.linearMode = u.linear;
    s.params[u.index] = u.raw;
    // Shown to display precision, and a typed display value stores the raw value.
    EXPECT_NEAR(displayValue(s, u.index), u.display, 1e-12) << u.index;
    const Eos e{.params = s.params, .linear = u.linear == 1};
    EXPECT_NEAR(displayValue(e, kDisplayScale, u.index), u.display, 1e-12) << u.index;
    EXPECT_NEAR(storedValue(s, u.index, u.display), u.raw, 1e-12 * std::fabs(u.raw)) << u.index;
    EXPECT_NEAR(storedValue(e, kDisplayScale, u.index, u.display), u.raw, 1e-12 * std::fabs(u.raw)) << u.index;
  }
}

TEST(DisplayValues, TypedValuesAreStoredExactly) {
  RunState s;
  EXPECT_EQ(storedValue(s, kAlpha0, 3.0), 0.00003);
  EXPECT_EQ(storedValue(s, kAlpha1, 2.5), 0.000000025);
  s.linearMode = 1;
  EXPECT_EQ(storedValue(s, kV0, 5.0), 125.0);  // the edge typed, its cube held
  EXPECT_EQ(storedValue(s, kK0, 5.0), 5.0);    // only V0 is an edge
  const Eos edge{.linear = true};
  EXPECT_EQ(storedValue(edge, kDisplayScale, kV0, 5.0), 125.0);
  EXPECT_EQ(storedValue(edge, kDisplayScale, kAlpha1, 2.5), 0.000000025);
}

TEST(DisplayValues, AllSevenFollowTheCurrentMode) {
  RunState s;
  s.params = {8.0, 1.0, 2.0, 3.0, 1e-5, 1e-8, 4.0};
  s.linearMode = 1;
  const EosParams shown = displayValues(s);
  EXPECT_EQ(shown[kV0], std::pow(8.0, 1.0 / 3.0));
  EXPECT_EQ(shown[kK0], 1.0);
  EXPECT_EQ(shown[kAlpha0], 1e-5 * 100000.0);
  EXPECT_EQ(shown[kDKdT], 4.0);
}

}  // namespace
}  // namespace velkor
