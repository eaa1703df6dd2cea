// The levels of the joint confidence ellipses of a fit: the quantile of
// chi-squared with 2 degrees of freedom at each probability, or twice that of
// F(2, N - n) when the matrix was rescaled by its weighted chi-squared.
#include <cmath>

#include "velkor/confidence.h"
#include "velkor/distributions.h"

namespace velkor {

std::vector<EllipseLevel> ellipseLevels(const FitResult& result) {
  if (!result.completed()) return {};
  return ellipseLevels(result.data.size(), result.n, result.last().rescaled);
}

std::vector<EllipseLevel> ellipseLevels(std::size_t count, int refined, bool rescaled) {
  std::vector<EllipseLevel> levels;
  const int freedom = static_cast<int>(count) - refined;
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

}  // namespace velkor
