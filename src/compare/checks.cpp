/*
 * Judges finished fits from their residuals, weights and sums of squares. Each check fills a fresh
 * result and returns it early, still in its default state, when the fit cannot be judged. The
 * choice of the reference fit reads the scatter verdicts stored in the rows, so scatterCheck has
 * to be run on every row first. The search for a dominant weight is shared by P-V and E-V fits,
 * and only the note needs the data points.
 */
#include "compare/checks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "compare/texts.h"
#include "velkor/distributions.h"
#include "velkor/energy_compare.h"

namespace velkor {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

ScatterCheck scatterCheck(const Refinement& result) {
  ScatterCheck check;
  if (!result.completed() || result.unitWeights) return check;
  const double freedom = static_cast<double>(static_cast<long>(result.data.size()) - result.n);
  const double s = result.statistics.weightedSumSquares;
  // A not-a-number S would give not-a-number tails, fail both comparisons below and pass as
  // kAsExpected.
  if (!std::isfinite(s)) return check;
  check.lowerTail = chiSquaredLowerTail(s, freedom);
  check.upperTail = chiSquaredUpperTail(s, freedom);
  // Two-sided at the level of the tests: 2.5 % on either side.
  const double side = kSignificance / 2.0;
  // With 10 degrees of freedom, S = 2 has a lower tail of about 0.004 and is kFarBelow; S = 25 has
  // an upper tail of about 0.005 and is kFarAbove.
  check.verdict = check.lowerTail < side   ? Scatter::kFarBelow
                  : check.upperTail < side ? Scatter::kFarAbove
                                           : Scatter::kAsExpected;
  return check;
}

template <class Row>
int sigmaReference(const std::vector<Row>& rows) {
  int best = -1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Refinement& r = rows[i].result;
    if (r.end != FitEnd::kConverged || r.unitWeights || rows[i].scatter.verdict == Scatter::kNotJudged) continue;
    if (best < 0) {
      best = static_cast<int>(i);
      continue;
    }
    const Refinement& b = rows[best].result;
    const double chi2w = r.statistics.weightedChiSquared;
    const double bestChi2w = b.statistics.weightedChiSquared;
    // For (chi2w, n) of (1.2, 3), (0.9, 2), (0.9, 3) the third row wins; a full tie keeps the
    // earlier row.
    if (chi2w < bestChi2w || (chi2w == bestChi2w && r.n > b.n)) best = static_cast<int>(i);
  }
  return best;
}
// The template's body is visible only here, so each row type used elsewhere needs its own
// instantiation.
template int sigmaReference(const std::vector<CompareRow>& rows);
template int sigmaReference(const std::vector<EnergyCompareRow>& rows);

RunsCheck runsCheck(std::span<const double> order, const Refinement& result,
                    const std::vector<std::vector<std::size_t>>& isotherms, const CancelFlag* cancel) {
  RunsCheck check;
  if (!result.completed()) return check;
  std::vector<std::vector<std::size_t>> groups = isotherms;
  if (groups.empty()) {
    groups.emplace_back(result.data.size());
    std::iota(groups[0].begin(), groups[0].end(), std::size_t{0});
  }
  std::vector<SignCounts> counts;
  for (std::vector<std::size_t>& group : groups) {
    std::stable_sort(group.begin(), group.end(), [&](std::size_t a, std::size_t b) { return order[a] < order[b]; });
    SignCounts c;
    int last = 0;
    for (const std::size_t k : group) {
      const double r = result.data[k].residual;
      const int sign = r > 0.0 ? 1 : r < 0.0 ? -1 : 0;
      // A zero residual neither counts nor breaks a run: + + 0 + - gives 2 runs, 3 positive and 1
      // negative.
      if (sign == 0) continue;
      (sign > 0 ? c.positive : c.negative) += 1;
      if (sign != last) ++check.runs;
      last = sign;
    }
    check.positive += c.positive;
    check.negative += c.negative;
    counts.push_back(c);
  }
  check.sequences = static_cast<int>(groups.size());
  // Where no group has both signs, the number of runs is fixed and tests nothing; the counts are
  // still returned.
  if (std::none_of(counts.begin(), counts.end(), [](const SignCounts& c) { return c.positive > 0 && c.negative > 0; }))
    return check;
  check.made = true;
  check.expected = runsSumExpected(counts);
  // Four positive then four negative residuals make 2 runs where 5 are expected, with p = 2/70,
  // about 0.029. A cancelled sum is not-a-number, which leaves significant false.
  check.p = runsSumLowerTail(check.runs, counts, cancel);
  check.significant = check.p < kSignificance;
  return check;
}

double aiccOf(const Refinement& result, AiccForm form) {
  if (result.end != FitEnd::kConverged) return kNaN;
  const double count = static_cast<double>(result.data.size());
  const double s = result.statistics.weightedSumSquares;
  if (form != AiccForm::kKnownSigmas) {
    // The scale of the errors is estimated with the parameters: one more.
    const double k = result.n + 1.0;
    // With N = 10 and n = 3, k is 4 and the last term is 40 / 5 = 8; with N = 5 the divisor is 0.
    if (!(count - k - 1.0 > 0.0) || !(s > 0.0)) return kNaN;
    return count * std::log(s / count) + 2.0 * k + 2.0 * k * (k + 1.0) / (count - k - 1.0);
  }
  const double k = result.n;
  if (!(count - k - 1.0 > 0.0)) return kNaN;
  return s + 2.0 * k + 2.0 * k * (k + 1.0) / (count - k - 1.0);
}

DominantWeight dominantWeightOf(const Refinement& result) {
  DominantWeight d;
  if (!result.completed() || result.data.size() < 2) return d;
  double total = 0.0;
  std::size_t largest = 0;
  for (std::size_t k = 0; k < result.data.size(); ++k) {
    const double w = result.data[k].weight;
    total += w;
    if (w > result.data[largest].weight) largest = k;
  }
  const double share = result.data[largest].weight / total;
  // Written as a negation so that a not-a-number share, as from a zero total, also counts as not
  // found.
  if (!(share > kDominantWeightShare)) return d;
  d.found = true;
  // Counted from 1, hence the datum - 1 where the note is made.
  d.datum = static_cast<int>(largest) + 1;
  d.share = share;
  d.weight = result.data[largest].weight;
  for (std::size_t k = 0; k < result.data.size(); ++k) {
    if (k != largest) d.nextWeight = std::max(d.nextWeight, result.data[k].weight);
  }
  return d;
}

DominantWeight dominantWeight(std::span<const DataPoint> data, const FitResult& result) {
  if (data.size() != result.data.size()) return {};
  DominantWeight d = dominantWeightOf(result);
  if (d.found) d.note = dominantWeightNote(d, data[d.datum - 1], result.eos.linear);
  return d;
}

DominantWeight dominantWeight(std::span<const EnergyPoint> data, const EnergyFitResult& result) {
  if (data.size() != result.data.size()) return {};
  DominantWeight d = dominantWeightOf(result);
  if (d.found) d.note = dominantWeightNote(d, data[d.datum - 1]);
  return d;
}

}  // namespace velkor
