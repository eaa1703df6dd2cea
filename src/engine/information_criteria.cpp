// AIC and BIC of a completed fit, as lmfit forms them (velkor/fit.h).
#include <cmath>
#include <limits>

#include "velkor/fit.h"

namespace velkor {

InformationCriteria informationCriteria(const Refinement& result) {
  if (!result.completed()) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    return {kNone, kNone};
  }
  const double count = static_cast<double>(result.data.size());
  const double likelihood = count * std::log(result.statistics.weightedSumSquares / count);
  return {likelihood + 2.0 * result.n, likelihood + std::log(count) * result.n};
}

}  // namespace velkor
