// The ESDs of a fit under the three rules of scaling: the console's rule gives
// the engine's result to the last bit, "always" scales the inverse normal
// matrix by the weighted chi-squared and "never" by 1, whatever chi2w is; the
// correlations and everything but the ESDs, ratios, scale and covariance stay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "synthetic_data.h"
#include "velkor/fit.h"

namespace velkor::test {
namespace {

struct ScalingCase {
  const char* what;
  double noise;   // of the pressures
  double sigmaP;  // in the weights (0: unit weights)
};

// chi2w above 1 (sigmas smaller than the scatter), below 1, and unit weights.
constexpr ScalingCase kCases[] = {{"scatter above the sigmas", 0.05, 0.01},
                                  {"scatter below the sigmas", 0.005, 0.05},
                                  {"unit weights", 0.02, 0.0}};

FitResult fitted(const ScalingCase& c) {
  // The problem views the data only while fit() runs.
  const Eos truth{.family = EosFamily::kBirchMurnaghan, .order = 3, .params = {100.0, 160.0, 4.3}};
  const std::vector<DataPoint> data = syntheticData(withImpliedValues(truth), 12, {}, c.noise, c.sigmaP);
  FitProblem problem{.data = data, .start = withImpliedValues(truth), .refine = {true, true, true},
                     .sigmaInWeights = {c.sigmaP > 0.0, false, false}};
  return fit(problem);
}

TEST(EsdScaling, TheConsolesRuleIsTheResultItself) {
  for (const ScalingCase& c : kCases) {
    const FitResult r = fitted(c);
    ASSERT_TRUE(r.completed()) << c.what;
    const FitResult same = withEsdScaling(r, EsdScaling::kConsole);
    EXPECT_EQ(std::memcmp(&same.covariance, &r.covariance, sizeof r.covariance), 0) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(same.last().rows[i].esd, r.last().rows[i].esd) << c.what;
    EXPECT_EQ(esdScale(r, EsdScaling::kConsole), r.fitScale);
  }
}

TEST(EsdScaling, AlwaysAndNeverScaleTheInverseByChi2wAndByOne) {
  for (const ScalingCase& c : kCases) {
    const FitResult r = fitted(c);
    const double chi2w = r.statistics.weightedChiSquared;
    if (c.sigmaP > 0.0) {
      EXPECT_EQ(chi2w > 1.0, c.noise > c.sigmaP) << c.what << " chi2w " << chi2w;
    }
    const FitResult always = withEsdScaling(r, EsdScaling::kAlways);
    const FitResult never = withEsdScaling(r, EsdScaling::kNever);
    EXPECT_TRUE(always.last().rescaled) << c.what;
    EXPECT_FALSE(never.last().rescaled) << c.what;
    for (int m = 0; m < r.n; ++m) {
      const int i = r.packed[m];
      EXPECT_NEAR(always.last().rows[i].esd, std::sqrt(chi2w * r.inverse(m, m)), 1e-15 * always.last().rows[i].esd);
      EXPECT_EQ(never.last().rows[i].esd, std::sqrt(1.0 * r.inverse(m, m))) << c.what;
      EXPECT_NEAR(always.covariance(m, m), chi2w * never.covariance(m, m), 1e-14 * always.covariance(m, m));
      EXPECT_EQ(always.last().rows[i].shift, r.last().rows[i].shift);
      EXPECT_EQ(always.last().rows[i].ratio, r.last().rows[i].shift / always.last().rows[i].esd);
      for (int q = 0; q < r.n; ++q) EXPECT_EQ(always.correlation(m, q), r.correlation(m, q));
    }
    // The console's rule is one of the two: "always" where chi2w > 1 or the
    // weights are unit weights, "never" otherwise.
    const FitResult& same = (chi2w > 1.0 || r.unitWeights) ? always : never;
    for (int m = 0; m < r.n; ++m) {
      const int i = r.packed[m];
      EXPECT_EQ(same.last().rows[i].esd, r.last().rows[i].esd) << c.what;
    }
  }
}

TEST(EsdScaling, AStoppedFitIsLeftAsItIs) {
  std::vector<DataPoint> data = syntheticData(
      withImpliedValues({.family = EosFamily::kBirchMurnaghan, .order = 3, .params = {100.0, 160.0, 4.3}}), 8, {}, 0.0,
      0.01);
  data[2].sigmaP = 0.0;
  const FitProblem problem{.data = data, .start = withImpliedValues({.family = EosFamily::kBirchMurnaghan, .order = 3, .params = {100.0, 160.0, 4.3}}),
                           .refine = {true, true, true}, .sigmaInWeights = {true, false, false}};
  const FitResult r = fit(problem);
  ASSERT_EQ(r.end, FitEnd::kSigmaError);
  EXPECT_EQ(withEsdScaling(r, EsdScaling::kAlways).fitScale, r.fitScale);
}

}  // namespace
}  // namespace velkor::test
