// Analytic pressure derivatives against five-point differences of pressureAt,
// wherever the two describe the same function: every family with K'' held
// fixed at orders 2 and 3 (at order 2 not for K', which that pressure ignores;
// for Natural Strain not for K'', whose derivative is always the fourth-order
// one), Murnaghan and Vinet at any order, and order 4 with K'' refined.
#include <gtest/gtest.h>

#include <cmath>

#include "eos/eos.h"
#include "eos_states.h"

namespace velkor::test {
namespace {

struct DerivativeCase {
  FamilyOrder fo;
  int kppRefined;
};

constexpr DerivativeCase kCases[] = {
    {{kMurnaghan, 3}, 0},     {{kMurnaghan, 3}, 1},     {{kVinet, 3}, 0},         {{kVinet, 3}, 1},
    {{kBirchMurnaghan, 2}, 0}, {{kBirchMurnaghan, 3}, 0}, {{kBirchMurnaghan, 4}, 1},
    {{kNaturalStrain, 2}, 0}, {{kNaturalStrain, 3}, 0}, {{kNaturalStrain, 4}, 1}};

bool comparable(const DerivativeCase& c, int j) {
  const bool truncated = c.fo.family == kBirchMurnaghan || c.fo.family == kNaturalStrain;
  if (truncated && c.fo.order == 2 && j == kKp) return false;
  if (c.fo.family == kNaturalStrain && c.kppRefined == 0 && j == kKpp) return false;
  return true;
}

TEST(PressureDerivatives, AgreeWithDifferencesOfThePressure) {
  for (const auto& c : kCases) {
    for (const int thermal : {0, 1}) {
      auto s = makeState(c.fo, thermal, c.kppRefined);
      const double t = thermal == 1 ? kHot : kTref;
      for (const double v : {70.0, 85.0, 95.0, 100.0, 105.0}) {
        const auto g = pressureDerivatives(*s, v, t);
        for (int j = 0; j < kParamCount; ++j) {
          if (!comparable(c, j)) continue;
          const double x = s->params[j];
          const double numeric = fivePoint(
              [&](double value) {
                s->params[j] = value;
                const double p = pressureAt(*s, v, t);
                s->params[j] = x;
                return p;
              },
              x, 1e-3 * std::fabs(x));
          // Compared as sensitivities x dP/dx, in pressure units.
          EXPECT_NEAR(g[j] * x, numeric * x, 1e-7 * 160.0)
              << describe(c.fo, thermal) << " K'' refined " << c.kppRefined << " V " << v << " parameter " << j;
        }
      }
    }
  }
}

TEST(PressureDerivatives, FollowTheRefinedFlagNotTheOrder) {
  for (const int family : {kBirchMurnaghan, kNaturalStrain}) {
    for (const int refined : {0, 1}) {
      auto s = makeState({family, 4}, 1, refined);
      const auto g4 = pressureDerivatives(*s, 88.0, kHot);
      for (const int order : {2, 3}) {
        s->eosOrder = order;
        EXPECT_EQ(pressureDerivatives(*s, 88.0, kHot), g4) << "family " << family << " order " << order;
      }
    }
  }
}

TEST(PressureDerivatives, ThermalEntriesVanishWithThermalModeOff) {
  for (const FamilyOrder fo : kFamilyOrders) {
    const auto s = makeState(fo);
    const auto g = pressureDerivatives(*s, 90.0, kHot);
    EXPECT_EQ(g[kAlpha0], 0.0);
    EXPECT_EQ(g[kAlpha1], 0.0);
    EXPECT_EQ(g[kDKdT], 0.0);
  }
}

}  // namespace
}  // namespace velkor::test
