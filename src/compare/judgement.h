// What every comparison does with its eight fits once they are made, whatever
// the data: the forms of its rows, the sigmas of the data set judged once, the
// misfit notes, AICc in the form the weights and the sigmas call for and its
// lowest, the F tests between the orders of each series family and the order
// each family's closed test chooses, the AICc verdict and rule, and the notes
// of a datum that carries the weight. A P-V comparison (Comparison, its rows
// CompareRow) and an E-V one (EnergyComparison, EnergyCompareRow) are judged
// by these same functions.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "velkor/batch.h"
#include "velkor/compare.h"
#include "velkor/energy_compare.h"

namespace velkor {

struct FitKind {
  EosFamily family;
  int order;
};

// M, BM2, BM3, BM4, V, NS2, NS3, NS4 (their names: shortName, velkor/families.h).
inline constexpr std::array<FitKind, kCompareFitCount> kFits{{{EosFamily::kMurnaghan, 3},
                                                              {EosFamily::kBirchMurnaghan, 2},
                                                              {EosFamily::kBirchMurnaghan, 3},
                                                              {EosFamily::kBirchMurnaghan, 4},
                                                              {EosFamily::kVinet, 3},
                                                              {EosFamily::kNaturalStrain, 2},
                                                              {EosFamily::kNaturalStrain, 3},
                                                              {EosFamily::kNaturalStrain, 4}}};

// The rows of each series family, orders 2, 3, 4.
inline constexpr std::array<std::array<int, 3>, 2> kSeriesRows{{{1, 2, 3}, {5, 6, 7}}};

// The fits that depend on each other, in the order they are made: each order
// of a series family starts from the result of the order below, and the
// chains M; BM2, BM3, BM4; V; NS2, NS3, NS4 are independent of each other.
struct Chain {
  int first, last;  // rows [first, last]
};
inline constexpr std::array<Chain, 4> kChains{{{0, 0}, {1, 3}, {4, 4}, {5, 7}}};

// Runs fitRow(i, spread) for the rows of every chain in order, and
// checkRow(i) for each row once it is fitted: with fewer than kSpreadData
// data (velkor/batch.h) the four chains at once on `parallel`, each fit and
// its checks on its chain's thread; with more the chains one after another,
// each fit spreading its evaluations over `parallel`, then the eight rows'
// checks, at once on `parallel` where `heavyChecks` (the exact runs
// distribution of several isotherms, whose work grows with the square of the
// data), else one after another (checks linear in the data, each with
// temporaries of its own that eight at once would hold together). Either way
// every row is fitted from the same start by the same calls and checked by
// the same functions, so the rows are the same to the last bit. The request to
// stop is read before each row's fit and checks.
template <class FitRow, class CheckRow>
void runChains(std::size_t data, const ParallelFor& parallel, const CancelFlag* cancel, bool heavyChecks,
               FitRow fitRow, CheckRow checkRow) {
  const auto stopped = [cancel] { return cancel != nullptr && cancel->load(std::memory_order_relaxed); };
  const bool spread = parallel && data >= kSpreadData;
  const auto chain = [&](std::size_t k) {
    for (int i = kChains[k].first; i <= kChains[k].last; ++i) {
      if (stopped()) return;
      fitRow(i, spread ? parallel : ParallelFor{});
      if (!spread) checkRow(i);
    }
  };
  if (parallel && !spread) {
    parallel(kChains.size(), chain);
    return;
  }
  for (std::size_t k = 0; k < kChains.size(); ++k) chain(k);
  if (!spread) return;
  const auto check = [&](std::size_t i) {
    if (!stopped()) checkRow(static_cast<int>(i));
  };
  if (heavyChecks) {
    parallel(kCompareFitCount, check);
  } else {
    for (std::size_t i = 0; i < kCompareFitCount; ++i) check(i);
  }
}

// The row's name, family and order (0 for a family without order) of row i.
template <class Row>
void nameRow(Row& row, int i);

// Every parameter a number.
bool finiteParameters(const EosParams& p);

// Judges the rows of `c` (each fitted, its scatter and runs checked): the
// sigmas, the misfit notes, the AICc form, each AICc and its difference to the
// lowest, the tests between the orders (not nested where `thermal`), the order
// choices, the AICc verdict and rule.
template <class Comparison>
void judge(Comparison& c, bool unitWeights, bool thermal);

// One note per datum that carries more than half of the weight of a completed
// fit, naming the fits where it does; `note` words it from the check of the
// fit where its share is least, the fits' names and whether they are all the
// completed fits.
using WeightNote = std::function<std::string(const DominantWeight& least, const std::vector<std::string>& fits,
                                             bool every)>;
template <class Row>
std::vector<std::string> weightNotes(const std::vector<Row>& rows, const WeightNote& note);

}  // namespace velkor
