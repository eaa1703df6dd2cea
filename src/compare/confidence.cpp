// The levels of the joint confidence ellipses of a fit: the quantile of
// chi-squared with 2 degrees of freedom at each probability, or twice that of
// F(2, N - n) when the matrix was rescaled by its weighted chi-squared.
#include <cmath>
#include <cstddef>
#include <numbers>

#include "velkor/confidence.h"
#include "velkor/distributions.h"

namespace velkor {

std::vector<EllipseLevel> ellipseLevels(const FitResult& result) {
  std::vector<EllipseLevel> levels;
  if (!result.completed()) return levels;
  const bool rescaled = result.last().rescaled;
  const int freedom = static_cast<int>(result.data.size()) - result.n;
  // One and two standard deviations of a normal variable.
  for (const double p : {std::erf(1.0 / std::sqrt(2.0)), std::erf(std::sqrt(2.0))}) {
    if (rescaled) {
      levels.push_back({p, 2.0 * fQuantile(p, 2.0, freedom), EllipseQuantile::kTwiceF, freedom});
    } else {
      levels.push_back({p, chiSquaredQuantile(p, 2.0), EllipseQuantile::kChiSquared, 2});
    }
  }
  return levels;
}

EllipsePoints ellipsePoints(double a, double b, double c, double cx, double cy, double deltaChiSquared,
                            int count) {
  const double l11 = std::sqrt(a);
  const double l21 = b / l11;
  const double l22 = std::sqrt(std::fmax(c - l21 * l21, 0.0));
  const double s = std::sqrt(deltaChiSquared);
  EllipsePoints out;
  if (count < 2) return out;
  out.x.reserve(static_cast<std::size_t>(count));
  out.y.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double t = 2.0 * std::numbers::pi * i / (count - 1);
    out.x.push_back(cx + s * l11 * std::cos(t));
    out.y.push_back(cy + s * (l21 * std::cos(t) + l22 * std::sin(t)));
  }
  return out;
}

}  // namespace velkor
