// The joint confidence regions of two parameters of a fit, as the figures of
// every door draw them: the levels of the ellipses, each a probability with
// the delta chi-squared that bounds its region for the fit's matrix.
//
// Contract: pure, never throws; levels for a completed fit only. The quantiles
// are those of velkor/distributions.h.
#pragma once

#include <vector>

#include "velkor/fit.h"

namespace velkor {

// Which distribution the bound of a region is the quantile of.
enum class EllipseQuantile {
  // Chi-squared with 2 degrees of freedom: a matrix that is not rescaled takes
  // the sigmas as known.
  kChiSquared,
  // Twice F(2, N - n): a matrix rescaled by the weighted chi-squared (the last
  // cycle's `rescaled`) has its scale estimated from N - n degrees of freedom.
  kTwiceF,
};

struct EllipseLevel {
  // erf(1/sqrt 2) and erf(sqrt 2), the probabilities of one and two standard
  // deviations of a normal variable (68.3 % and 95.4 %).
  double probability;
  double deltaChiSquared;    // the region is delta chi^2 <= this
  EllipseQuantile quantile;
  int freedom;               // 2 for chi-squared; N - n, the second of F(2, N - n)
};

// The two levels of a completed fit, the smaller first; none for a fit that
// stopped.
std::vector<EllipseLevel> ellipseLevels(const FitResult& result);

// Points of the ellipse that bounds a region: the centre (cx, cy) plus
// sqrt(deltaChiSquared) times the Choleski factor of the 2 x 2 covariance
// block [[a, b], [b, c]] applied to `count` points of the unit circle, at
// angles 2 pi i / (count - 1), so the first and the last coincide. A block
// whose factor has a negative square is drawn as its degenerate line.
struct EllipsePoints {
  std::vector<double> x, y;
};
EllipsePoints ellipsePoints(double a, double b, double c, double cx, double cy, double deltaChiSquared,
                            int count = 361);

}  // namespace velkor
