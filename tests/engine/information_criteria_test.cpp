// AIC and BIC of a fit against the maximum of the normal likelihood formed
// from the residuals: with the scale estimated, -2 ln L = N ln(2 pi S / N) + N,
// so AIC = -2 ln L + 2n - N (1 + ln 2 pi); BIC differs from AIC by (ln N - 2) n.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "synthetic_data.h"
#include "velkor/fit.h"

namespace velkor::test {
namespace {

FitResult fitted(double sigmaP, int count) {
  const Eos truth = withImpliedValues(Eos{.family = EosFamily::kBirchMurnaghan, .order = 3,
                                          .params = {100.0, 160.0, 4.3}});
  const std::vector<DataPoint> data = syntheticData(truth, count, {}, 0.02, sigmaP);
  FitProblem problem{.data = data, .start = truth, .refine = {true, true, true},
                     .sigmaInWeights = {sigmaP > 0.0, false, false}};
  return fit(problem);
}

TEST(InformationCriteria, AreTheNormalLikelihoodsWithTheScaleEstimated) {
  for (const double sigmaP : {0.0, 0.01}) {
    for (const int count : {8, 30}) {
      const FitResult r = fitted(sigmaP, count);
      ASSERT_TRUE(r.completed());
      const double n = count;
      double s = 0.0;
      for (const DatumFit& d : r.data) s += d.weight * d.residual * d.residual;
      const double variance = s / n;
      double logLikelihood = 0.0;
      for (const DatumFit& d : r.data) {
        const double z = std::sqrt(d.weight) * d.residual;
        logLikelihood += -0.5 * std::log(2.0 * std::numbers::pi * variance) - z * z / (2.0 * variance);
      }
      const InformationCriteria c = informationCriteria(r);
      const double expected = -2.0 * logLikelihood + 2.0 * r.n - n * (1.0 + std::log(2.0 * std::numbers::pi));
      EXPECT_NEAR(c.aic, expected, 1e-9 * std::fabs(expected) + 1e-9) << sigmaP << " " << count;
      EXPECT_NEAR(c.bic - c.aic, (std::log(n) - 2.0) * r.n, 1e-12) << sigmaP << " " << count;
    }
  }
}

TEST(InformationCriteria, NoneForAFitThatStopped) {
  const FitResult r = fitted(0.0, 3);  // three data for three parameters: too few
  ASSERT_EQ(r.end, FitEnd::kTooFewData);
  EXPECT_TRUE(std::isnan(informationCriteria(r).aic));
  EXPECT_TRUE(std::isnan(informationCriteria(r).bic));
}

}  // namespace
}  // namespace velkor::test
