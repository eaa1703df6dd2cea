// The points an f-F plot leaves out (velkor/strain_points.h).
#include "velkor/strain_points.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace velkor {
namespace {

// The middle value, or the mean of the two middle ones (as numpy's median).
double median(std::vector<double> xs) {
  // Needs at least one value, which the caller ensures by returning early when there are no bars.
  std::sort(xs.begin(), xs.end());
  const std::size_t n = xs.size();
  return n % 2 ? xs[n / 2] : (xs[n / 2 - 1] + xs[n / 2]) / 2.0;
}

}  // namespace

std::vector<StrainLeftOut> strainPointsLeftOut(std::span<const double> f, std::span<const double> normal,
                                               std::span<const double> sigmaNormal, double zero) {
  const std::size_t n = std::min({f.size(), normal.size(), sigmaNormal.size()});
  std::vector<StrainLeftOut> out(n, StrainLeftOut::kDrawn);
  std::vector<double> bars;
  for (std::size_t i = 0; i < n; ++i) {
    // The first reason that applies is the one kept. A strain that is not a number must be caught
    // here, since it would fail the comparison with kMinStrain.
    if (!std::isfinite(f[i])) {
      out[i] = StrainLeftOut::kNoStrain;
    } else if (std::abs(f[i] - zero) < kMinStrain) {
      out[i] = StrainLeftOut::kNearZero;
    } else if (!std::isfinite(normal[i])) {
      out[i] = StrainLeftOut::kUndefined;
    } else {
      bars.push_back(sigmaNormal[i]);
    }
  }
  if (bars.empty()) return out;
  // Only points that passed the tests above set the bound. Bars of 1, 2, 3 and 90 have the median
  // 2.5, so one huge bar hardly raises its own limit.
  const double bound = kWideBars * median(std::move(bars));
  for (std::size_t i = 0; i < n; ++i) {
    if (out[i] == StrainLeftOut::kDrawn && sigmaNormal[i] > bound) out[i] = StrainLeftOut::kWideBar;
  }
  return out;
}

}  // namespace velkor
