// The integral of V dP: exactness where Simpson's rule is exact, agreement with
// closed forms, where the integrand is sampled, and the bound on refinements.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eos/integral.h"
#include "velkor/eos.h"

namespace velkor {
namespace {

TEST(VolumeIntegralTest, ACubicIsExactAtTheFirstRefinementThatCanBeTested) {
  // V = 100 - 2p + 0.03p^2 - 0.0004p^3; from 0 to 10 the integral is 1000 - 100 + 10 - 1.
  const auto cubic = [](double p) { return 100.0 - 2.0 * p + 0.03 * p * p - 0.0004 * p * p * p; };
  const VolumeIntegral r = integrateVolume(10.0, 100.0, cubic);
  EXPECT_EQ(r.refinements, 3);
  EXPECT_NEAR(r.value, 909.0, 1e-11);
}

TEST(VolumeIntegralTest, SmoothIntegrandsConvergeToTheirClosedForms) {
  struct Case {
    double p;
    double (*v)(double);
    double exact;
  };
  const Case cases[] = {
      {2.0, [](double p) { return std::exp(-p); }, 1.0 - std::exp(-2.0)},
      {10.0, [](double p) { return 50.0 / (1.0 + 0.05 * p); }, 1000.0 * std::log(1.5)},
  };
  for (const Case& c : cases) {
    const VolumeIntegral r = integrateVolume(c.p, c.v(0.0), c.v);
    EXPECT_LE(r.refinements, kMaxRefinements);
    EXPECT_NEAR(r.value, c.exact, 1e-6 * c.exact);
  }
}

TEST(VolumeIntegralTest, SamplesThePressureThenTheMidpointsAndNeverZero) {
  std::vector<double> points;
  const auto record = [&](double p) {
    points.push_back(p);
    return 1.0;
  };
  integrateVolume(8.0, 1.0, record);  // a constant: three refinements
  EXPECT_EQ(points, (std::vector<double>{8.0, 4.0, 2.0, 6.0}));
}

TEST(VolumeIntegralTest, AnIntegralThatNeverSettlesStopsAfterSixteenRefinements) {
  int calls = 0;
  // Each sample larger than the last: every refinement moves the estimate.
  const auto restless = [&](double) { return static_cast<double>(++calls); };
  const VolumeIntegral r = integrateVolume(10.0, 100.0, restless);
  EXPECT_EQ(r.refinements, kMaxRefinements + 1);
  EXPECT_EQ(calls, 1 << (kMaxRefinements - 1));  // 1 + 1 + 2 + ... + 2^14
}

TEST(VolumeIntegralTest, AVolumeThatIsNotANumberEndsTheIntegralAtOnceAsNotConverged) {
  // One sample (the pressure itself, the first midpoint, the second of the
  // four midpoints of refinement 4) has no volume: the estimate is NaN from
  // there on, so no further sample is taken.
  for (const int missing : {1, 2, 6}) {
    int calls = 0;
    const auto holed = [&](double) { return ++calls == missing ? std::nan("") : static_cast<double>(calls); };
    const VolumeIntegral r = integrateVolume(10.0, 100.0, holed);
    EXPECT_EQ(r.refinements, kMaxRefinements + 1) << missing;
    EXPECT_TRUE(std::isnan(r.value)) << missing;
    EXPECT_EQ(calls, missing);
  }
}

TEST(VolumeIntegralTest, MurnaghanClosedForm) {
  // V0 K0 / (K' - 1) ((1 + K' P / K0)^(1 - 1/K') - 1) for 100, 100, 4 at P = 10.
  EXPECT_NEAR(murnaghanIntegral(100.0, 100.0, 4.0, 10.0), 100.0 * 100.0 / 3.0 * (std::pow(1.4, 0.75) - 1.0), 1e-10);
  EXPECT_NEAR(murnaghanIntegral(100.0, 100.0, 4.0, 10.0), 956.83934, 5e-6);
}

TEST(VolumeIntegralTest, TheMurnaghanEosIntegratesToItsClosedForm) {
  Eos s{.family = EosFamily::kMurnaghan};
  s.params[kV0] = 100.0;
  s.params[kK0] = 160.0;
  s.params[kKp] = 4.3;
  for (const double p : {0.5, 10.0, 80.0}) {
    const VolumeIntegral r = integralOfVolume(s, p, s.tref);
    const double exact = murnaghanIntegral(100.0, 160.0, 4.3, p);
    EXPECT_NEAR(r.value, exact, 1e-6 * exact) << p;
    EXPECT_LE(r.refinements, 10) << p;
  }
}

}  // namespace
}  // namespace velkor
