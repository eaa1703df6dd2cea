// Analytic pressure derivatives against five-point differences of pressureAt,
// wherever the two describe the same function: every family with K'' held
// fixed at orders 2 and 3 (at order 2 not for K', which that pressure ignores;
// for Natural Strain not for K'', whose derivative is always the fourth-order
// one), Murnaghan and Vinet at any order, and order 4 with K'' refined.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "velkor/eos.h"
#include "eos_states.h"

namespace velkor::test {
namespace {

struct DerivativeCase {
  FamilyOrder fo;
  int kppRefined;
};

constexpr DerivativeCase kCases[] = {
    {{EosFamily::kMurnaghan, 3}, 0},     {{EosFamily::kMurnaghan, 3}, 1},     {{EosFamily::kVinet, 3}, 0},         {{EosFamily::kVinet, 3}, 1},
    {{EosFamily::kBirchMurnaghan, 2}, 0}, {{EosFamily::kBirchMurnaghan, 3}, 0}, {{EosFamily::kBirchMurnaghan, 4}, 1},
    {{EosFamily::kNaturalStrain, 2}, 0}, {{EosFamily::kNaturalStrain, 3}, 0}, {{EosFamily::kNaturalStrain, 4}, 1}};

bool comparable(const DerivativeCase& c, int j) {
  const bool truncated = c.fo.family == EosFamily::kBirchMurnaghan || c.fo.family == EosFamily::kNaturalStrain;
  if (truncated && c.fo.order == 2 && j == kKp) return false;
  if (c.fo.family == EosFamily::kNaturalStrain && c.kppRefined == 0 && j == kKpp) return false;
  return true;
}

TEST(PressureDerivatives, AgreeWithDifferencesOfThePressure) {
  for (const auto& c : kCases) {
    for (const int thermal : {0, 1}) {
      auto s = makeEos(c.fo, thermal, c.kppRefined);
      const double t = thermal == 1 ? kHot : kTref;
      for (const double v : {70.0, 85.0, 95.0, 100.0, 105.0}) {
        const auto g = pressureDerivatives(s, v, t);
        for (int j = 0; j < kParamCount; ++j) {
          if (!comparable(c, j)) continue;
          const double x = s.params[j];
          const double numeric = fivePoint(
              [&](double value) {
                s.params[j] = value;
                const double p = pressureAt(s, v, t);
                s.params[j] = x;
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
  for (const EosFamily family : {EosFamily::kBirchMurnaghan, EosFamily::kNaturalStrain}) {
    for (const int refined : {0, 1}) {
      auto s = makeEos({family, 4}, 1, refined);
      const auto g4 = pressureDerivatives(s, 88.0, kHot);
      for (const int order : {2, 3}) {
        s.order = order;
        EXPECT_EQ(pressureDerivatives(s, 88.0, kHot), g4) << "family " << static_cast<int>(family) << " order " << order;
      }
    }
  }
}

TEST(PressureDerivatives, ThermalEntriesVanishWithThermalModeOff) {
  for (const FamilyOrder fo : kFamilyOrders) {
    const auto s = makeEos(fo);
    const auto g = pressureDerivatives(s, 90.0, kHot);
    EXPECT_EQ(g[kAlpha0], 0.0);
    EXPECT_EQ(g[kAlpha1], 0.0);
    EXPECT_EQ(g[kDKdT], 0.0);
  }
}

}  // namespace
}  // namespace velkor::test

namespace velkor::test {
namespace {

// The least-squares cycles take pressure and derivatives from one evaluation
// that forms their shared powers once; its digits must be those of the two
// separate evaluations, bit for bit, for every family, order, K'' switch and
// thermal mode.
TEST(PressureWithDerivatives, IsBitForBitTheSeparateEvaluations) {
  for (const auto& fo : kFamilyOrders) {
    for (const int kppRefined : {0, 1}) {
      for (const int thermal : {0, 1}) {
        auto s = makeEos(fo, thermal, kppRefined);
        for (const double t : {kTref, kHot}) {
          for (const double v : {60.0, 85.0, 99.9, 100.0, 112.5, 130.0}) {
            const PressureWithDerivatives both = pressureWithDerivatives(s, v, t);
            const auto g = pressureDerivatives(s, v, t);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(both.pressure), std::bit_cast<std::uint64_t>(pressureAt(s, v, t)))
                << fo.family << "/" << fo.order << " V " << v << " T " << t << " thermal " << thermal;
            for (int j = 0; j < kParamCount; ++j) {
              EXPECT_EQ(std::bit_cast<std::uint64_t>(both.derivatives[j]), std::bit_cast<std::uint64_t>(g[j]))
                  << fo.family << "/" << fo.order << " parameter " << j << " V " << v << " kpp " << kppRefined;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace velkor::test
