// Display units: raw values times their scale, V0 of a cell-edge EoS as the
// edge, and typed values stored back through the inverse rules.
#include <gtest/gtest.h>

#include <cmath>

#include "velkor/families.h"

namespace velkor {
namespace {

struct UnitCase {
  bool linear;
  int index;
  double raw;
  double display;
};

constexpr UnitCase kUnitCases[] = {
    {false, kV0, 74.5, 74.5},       {true, kV0, 125.0, 5.0},      {false, kK0, 160.0, 160.0},
    {false, kAlpha0, 3e-5, 3.0},    {false, kAlpha1, 2.5e-8, 2.5}, {true, kDKdT, -0.02, -0.02},
    {true, kKpp, -0.02431, -0.02431},
};

TEST(DisplayValues, RawAndDisplayUnitsCorrespond) {
  for (const UnitCase& u : kUnitCases) {
    Eos e{.linear = u.linear};
    e.params[u.index] = u.raw;
    // Shown to display precision, and a typed display value stores the raw value.
    EXPECT_NEAR(displayValue(e, u.index), u.display, 1e-12) << u.index;
    EXPECT_NEAR(storedValue(e, u.index, u.display), u.raw, 1e-12 * std::fabs(u.raw)) << u.index;
  }
}

TEST(DisplayValues, TypedValuesAreStoredExactly) {
  const Eos volume;
  EXPECT_EQ(storedValue(volume, kAlpha0, 3.0), 0.00003);
  EXPECT_EQ(storedValue(volume, kAlpha1, 2.5), 0.000000025);
  const Eos edge{.linear = true};
  EXPECT_EQ(storedValue(edge, kV0, 5.0), 125.0);  // the edge typed, its cube held
  EXPECT_EQ(storedValue(edge, kK0, 5.0), 5.0);    // only V0 is an edge
  EXPECT_EQ(storedValue(edge, kAlpha1, 2.5), 0.000000025);
}

TEST(DisplayValues, AllSevenFollowTheKindOfEos) {
  const Eos edge{.params = {8.0, 1.0, 2.0, 3.0, 1e-5, 1e-8, 4.0}, .linear = true};
  const EosParams shown = displayValues(edge);
  EXPECT_EQ(shown[kV0], std::pow(8.0, 1.0 / 3.0));
  EXPECT_EQ(shown[kK0], 1.0);
  EXPECT_EQ(shown[kAlpha0], 1e-5 * 100000.0);
  EXPECT_EQ(shown[kDKdT], 4.0);
}

}  // namespace
}  // namespace velkor
