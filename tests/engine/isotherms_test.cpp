// The isotherms of P-V-T data as the doors draw them: sorted by temperature, a
// new isotherm after a gap of more than 5 K, each at its mean temperature.
#include "velkor/isotherms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace velkor {
namespace {

TEST(Isotherms, AGapOfMoreThanFiveKelvinStartsAnIsotherm) {
  struct Case {
    const char* name;
    std::vector<double> t;
    std::vector<double> means;
    std::vector<std::vector<std::size_t>> members;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases{
      {"none", {}, {}, {}},
      {"one", {298.0}, {298.0}, {{0}}},
      // 5 K apart is one isotherm, 5.5 K two; members in order of temperature.
      {"five apart", {303.0, 298.0}, {300.5}, {{1, 0}}},
      {"more than five", {298.0, 303.5}, {298.0, 303.5}, {{0}, {1}}},
      // A chain of small steps is one isotherm however wide it spreads.
      {"chain", {300.0, 296.0, 304.0, 308.0}, {302.0}, {{1, 0, 2, 3}}},
      {"unsorted groups", {1000.0, 298.0, 1002.0, 299.0}, {298.5, 1001.0}, {{1, 3}, {0, 2}}},
      {"not a number left out", {298.0, nan, 300.0}, {299.0}, {{0, 2}}},
  };
  for (const Case& c : cases) {
    const std::vector<IsothermGroup> got = isothermsOf(c.t);
    ASSERT_EQ(got.size(), c.means.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].temperature, c.means[i]) << c.name;
      EXPECT_EQ(got[i].members, c.members[i]) << c.name;
    }
  }
}

}  // namespace
}  // namespace velkor
