/*
 * Judges a finished fit from its weighted sum of squares and its residuals. The three functions
 * only read the fit and do not depend on each other; a fit that does not qualify yields an unmade
 * check or not-a-number.
 */
#include "compare/checks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "velkor/distributions.h"

namespace velkor {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

ScatterCheck scatterCheck(const FitResult& result) {
  ScatterCheck check;
  if (!result.completed() || result.unitWeights) return check;
  // Made signed before subtracting: 3 points and 4 parameters give -1, not a huge unsigned count.
  const double freedom = static_cast<double>(static_cast<long>(result.data.size()) - result.n);
  const double s = result.statistics.weightedSumSquares;
  if (!std::isfinite(s)) return check;
  check.lowerTail = chiSquaredLowerTail(s, freedom);
  check.upperTail = chiSquaredUpperTail(s, freedom);
  // Two-sided at the level of the tests: 2.5 % on either side.
  const double side = kSignificance / 2.0;
  check.verdict = check.lowerTail < side   ? Scatter::kFarBelow
                  : check.upperTail < side ? Scatter::kFarAbove
                                           : Scatter::kAsExpected;
  return check;
}

RunsCheck runsCheck(std::span<const DataPoint> data, const FitResult& result) {
  RunsCheck check;
  if (!result.completed()) return check;
  std::vector<std::size_t> order(result.data.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorts indices, not points, because k must pick the pressure from data and the residual from
  // result.data; both must list the points in the same order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return data[a].pressure < data[b].pressure; });
  int last = 0;
  for (const std::size_t k : order) {
    const double r = result.data[k].residual;
    const int sign = r > 0.0 ? 1 : r < 0.0 ? -1 : 0;
    // A zero residual neither ends nor starts a run: +, 0, +, - counts as 2 runs.
    if (sign == 0) continue;
    (sign > 0 ? check.positive : check.negative) += 1;
    if (sign != last) ++check.runs;
    last = sign;
  }
  if (check.positive == 0 || check.negative == 0) return check;
  check.made = true;
  check.expected = runsExpected(check.positive, check.negative);
  // One-sided, so only too few runs are significant: 3 positive and 3 negative in 2 runs give 2/20
  // = 0.1.
  check.p = runsLowerTail(check.runs, check.positive, check.negative);
  check.significant = check.p < kSignificance;
  return check;
}

double aiccOf(const FitResult& result) {
  if (result.end != FitEnd::kConverged) return kNaN;
  const double count = static_cast<double>(result.data.size());
  const double s = result.statistics.weightedSumSquares;
  if (result.unitWeights) {
    // The variance of the errors is estimated with the parameters: one more.
    const double k = result.n + 1.0;
    // The negated tests also reject not-a-number. With n = 3, k is 4, so at least 6 points are
    // needed.
    if (!(count - k - 1.0 > 0.0) || !(s > 0.0)) return kNaN;
    return count * std::log(s / count) + 2.0 * k + 2.0 * k * (k + 1.0) / (count - k - 1.0);
  }
  const double k = result.n;
  if (!(count - k - 1.0 > 0.0)) return kNaN;
  return s + 2.0 * k + 2.0 * k * (k + 1.0) / (count - k - 1.0);
}

}  // namespace velkor
