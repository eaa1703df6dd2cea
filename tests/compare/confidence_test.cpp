// The levels of the joint confidence ellipses of a fit against their closed
// forms: for two degrees of freedom the chi-squared quantile is -2 ln(1 - p),
// and the F(2, nu) quantile (nu / 2) ((1 - p)^(-2/nu) - 1), so twice it is
// nu ((1 - p)^(-2/nu) - 1).
#include "velkor/confidence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace velkor {
namespace {

// A result as a completed fit of `count` data with `n` refined parameters
// leaves it, its last cycle rescaled or not.
FitResult completed(int count, int n, bool rescaled) {
  FitResult r;
  r.end = FitEnd::kConverged;
  r.n = n;
  r.cycles = 3;
  r.tables[2].rescaled = rescaled;
  r.data.assign(static_cast<std::size_t>(count), DatumFit{});
  return r;
}

const double kOneSigma = std::erf(1.0 / std::sqrt(2.0));
const double kTwoSigma = std::erf(std::sqrt(2.0));

struct LevelCase {
  int count, n;
  bool rescaled;
};
constexpr LevelCase kCases[] = {
    {16, 3, false}, {16, 3, true}, {5, 3, true}, {500, 4, true}, {1000, 7, false},
};

TEST(EllipseLevels, AreTheQuantilesOfTheirMatrix) {
  for (const LevelCase& c : kCases) {
    const std::vector<EllipseLevel> levels = ellipseLevels(completed(c.count, c.n, c.rescaled));
    ASSERT_EQ(levels.size(), 2u);
    const int nu = c.count - c.n;
    const double p[] = {kOneSigma, kTwoSigma};
    for (int k = 0; k < 2; ++k) {
      const EllipseLevel& l = levels[k];
      SCOPED_TRACE(testing::Message() << c.count << " data, " << c.n << " parameters, level " << k);
      EXPECT_EQ(l.probability, p[k]);
      const double want = c.rescaled ? nu * (std::pow(1.0 - p[k], -2.0 / nu) - 1.0) : -2.0 * std::log(1.0 - p[k]);
      EXPECT_NEAR(l.deltaChiSquared, want, 1e-12 * want);
      EXPECT_EQ(l.quantile, c.rescaled ? EllipseQuantile::kTwiceF : EllipseQuantile::kChiSquared);
      EXPECT_EQ(l.freedom, c.rescaled ? nu : 2);
    }
  }
}

// 68.3 % and 95.4 % of a matrix that is not rescaled: delta chi^2 2.30 and 6.18.
TEST(EllipseLevels, OfAMatrixNotRescaled) {
  const std::vector<EllipseLevel> levels = ellipseLevels(completed(16, 3, false));
  EXPECT_NEAR(levels[0].deltaChiSquared, 2.2957489, 1e-7);
  EXPECT_NEAR(levels[1].deltaChiSquared, 6.1800743, 1e-7);
  EXPECT_NEAR(100.0 * levels[0].probability, 68.27, 0.01);
  EXPECT_NEAR(100.0 * levels[1].probability, 95.45, 0.01);
}

TEST(EllipseLevels, NoneForAFitThatStopped) {
  for (const FitEnd end : {FitEnd::kSigmaError, FitEnd::kCholeskiError, FitEnd::kTooFewData, FitEnd::kDiverged,
                           FitEnd::kInvalidProblem}) {
    FitResult r = completed(16, 3, true);
    r.end = end;
    EXPECT_TRUE(ellipseLevels(r).empty()) << fitEndName(end);
  }
  FitResult notConverged = completed(16, 3, true);
  notConverged.end = FitEnd::kNotConverged;
  EXPECT_EQ(ellipseLevels(notConverged).size(), 2u);
}

// Every point of an ellipse lies on d' C^-1 d = delta chi^2 about its centre,
// the first and the last coincide, and its extent along x is sqrt(delta
// chi^2) standard deviations of x.
TEST(EllipsePoints, LieOnTheBoundOfTheRegion) {
  const double a = 4.0, b = -1.2, c = 0.9, level = 6.18;
  const EllipsePoints e = ellipsePoints(a, b, c, 100.0, 4.0, level, 73);
  ASSERT_EQ(e.x.size(), 73u);
  ASSERT_EQ(e.y.size(), 73u);
  const double det = a * c - b * b;
  double most = 0.0;
  for (std::size_t i = 0; i < e.x.size(); ++i) {
    const double dx = e.x[i] - 100.0, dy = e.y[i] - 4.0;
    EXPECT_NEAR((c * dx * dx - 2.0 * b * dx * dy + a * dy * dy) / det, level, 1e-12 * level);
    most = std::max(most, dx);
  }
  EXPECT_NEAR(e.x.front(), e.x.back(), 1e-12);
  EXPECT_NEAR(e.y.front(), e.y.back(), 1e-12);
  EXPECT_NEAR(most, std::sqrt(level * a), 1e-12);  // the point at angle 0
  EXPECT_TRUE(ellipsePoints(a, b, c, 0.0, 0.0, level, 1).x.empty());
}

}  // namespace
}  // namespace velkor
