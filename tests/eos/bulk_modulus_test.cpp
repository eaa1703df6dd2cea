// Bulk modulus and its pressure derivatives: K = -V dP/dV, K' = dK/dP,
// K'' = dK'/dP against five-point differences, the values at zero pressure,
// and worked Birch-Murnaghan values.
#include <gtest/gtest.h>

#include <cmath>

#include "velkor/eos.h"
#include "eos_states.h"

namespace velkor::test {
namespace {

TEST(BulkModulus, WorkedBirchMurnaghanValues) {
  const auto s = makeEos({EosFamily::kBirchMurnaghan, 3});  // V0 100, K0 160, K' 4.3
  struct Case {
    double v, k, kp;
  };
  for (const Case c : {Case{95.0, 198.4409, 4.1025}, Case{85.0, 307.3780, 3.7870}}) {
    EXPECT_NEAR(bulkModulusAt(s, c.v, kTref), c.k, 1e-4) << "V " << c.v;
    EXPECT_NEAR(bulkModulusPrimeAt(s, c.v, kTref), c.kp, 1e-4) << "V " << c.v;
  }
}

// d(quantity)/dV by five points with the volume step 1e-3 V.
template <class F>
double perVolume(F quantity, double v) {
  return fivePoint(quantity, v, 1e-3 * v);
}

TEST(BulkModulus, AreTheDerivativesAlongTheIsotherm) {
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const auto s = makeEos(fo, thermal, fo.order == 4 ? 1 : 0);
      const double t = thermal == 1 ? kHot : kTref;
      auto p = [&](double v) { return pressureAt(s, v, t); };
      auto k = [&](double v) { return bulkModulusAt(s, v, t); };
      auto kp = [&](double v) { return bulkModulusPrimeAt(s, v, t); };
      for (const double v : {70.0, 85.0, 95.0, 100.0, 105.0}) {
        const double dpdv = perVolume(p, v);
        const double kNumeric = -v * dpdv;
        EXPECT_NEAR(k(v), kNumeric, 1e-7 * kNumeric) << describe(fo, thermal) << " V " << v;
        const double kpNumeric = perVolume(k, v) / dpdv;
        EXPECT_NEAR(kp(v), kpNumeric, 1e-6 * kpNumeric) << describe(fo, thermal) << " V " << v;
        // Three nested differences of step 1e-4: a few parts in 1e4.
        const double kppNumeric = perVolume(kp, v) / dpdv;
        EXPECT_NEAR(bulkModulusSecondAt(s, v, t), kppNumeric, 2e-3 * std::fabs(kppNumeric) + 1e-6)
            << describe(fo, thermal) << " V " << v;
      }
    }
  }
}

TEST(BulkModulus, AtZeroPressureRecoverTheParameters) {
  // After the implied-K'' rule K, K', K'' at V0 are K0, K', K'' for the series
  // families; Murnaghan and Birch-Murnaghan give K and K' in closed form.
  for (const FamilyOrder fo : kFamilyOrders) {
    const auto s = makeEos(fo);
    const PressureState z = stateAtPressure(s, 0.0, kTref);
    const bool closed = fo.family == EosFamily::kMurnaghan || fo.family == EosFamily::kBirchMurnaghan;
    EXPECT_NEAR(z.v, 100.0, 1e-12);
    EXPECT_NEAR(z.k, 160.0, closed ? 1e-12 : 1e-7 * 160.0) << describe(fo);
    EXPECT_NEAR(z.kp, s.params[kKp], closed ? 1e-12 : 1e-5) << describe(fo);
    if (fo.family == EosFamily::kVinet) continue;  // its K'' is not a parameter
    const double kpp = fo.family == EosFamily::kMurnaghan ? 0.0 : s.params[kKpp];
    EXPECT_NEAR(z.kpp, kpp, 1e-3 * std::fabs(kpp)) << describe(fo);
  }
}

TEST(BulkModulus, MurnaghanIsLinearInPressure) {
  const auto s = makeEos({EosFamily::kMurnaghan, 3});
  for (const double p : {0.0, 3.0, 40.0, 200.0}) {
    const PressureState z = stateAtPressure(s, p, kTref);
    EXPECT_NEAR(z.k, 160.0 + 4.3 * p, 1e-12 * z.k);
    EXPECT_EQ(z.kp, 4.3);
    EXPECT_EQ(z.kpp, 0.0);
  }
}

TEST(BulkModulus, FourthOrderWithImpliedKppEqualsThirdOrder) {
  auto s = makeEos({EosFamily::kBirchMurnaghan, 3});
  for (const double v : {70.0, 90.0, 104.0}) {
    const double k3 = bulkModulusAt(s, v, kTref);
    const double kp3 = bulkModulusPrimeAt(s, v, kTref);
    s.order = 4;
    EXPECT_NEAR(bulkModulusAt(s, v, kTref), k3, 1e-12 * k3);
    EXPECT_NEAR(bulkModulusPrimeAt(s, v, kTref), kp3, 1e-12 * kp3);
    s.order = 3;
  }
}

}  // namespace
}  // namespace velkor::test
