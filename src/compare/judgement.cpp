#include "compare/judgement.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "compare/checks.h"
#include "compare/order_tests.h"
#include "compare/texts.h"
#include "eos/family.h"
#include "velkor/families.h"

namespace velkor {

namespace {

template <class Row>
int freedomOf(const Row& row) {
  return static_cast<int>(row.result.data.size()) - row.result.n;
}

// The form of AICc: unit weights, or sigmas whose scatter about the reference
// fit is far above them (their scale then comes from the scatter), or the
// sigmas as given.
AiccForm aiccFormOf(bool unitWeights, const ScatterCheck& sigmas) {
  if (unitWeights) return AiccForm::kUnitWeights;
  return sigmas.verdict == Scatter::kFarAbove ? AiccForm::kScaleEstimated : AiccForm::kKnownSigmas;
}

}  // namespace

template <class Row>
void nameRow(Row& row, int i) {
  row.name = shortName(kFits[i].family, kFits[i].order);
  row.family = familyInfo(kFits[i].family)->name;
  row.order = familyOf(kFits[i].family).hasOrder ? kFits[i].order : 0;
}

bool finiteParameters(const EosParams& p) {
  for (const double x : p) {
    if (!std::isfinite(x)) return false;
  }
  return true;
}

template <class Comparison>
void judge(Comparison& c, bool unitWeights, bool thermal) {
  // The sigmas are one property of the data set: judged once, on the fit that
  // leaves the least misfit in its scatter; a fit far above them while that
  // one is not is a sign of misfit.
  c.sigmaRow = sigmaReference(c.rows);
  if (c.sigmaRow >= 0) {
    const auto& reference = c.rows[c.sigmaRow];
    c.sigmas = reference.scatter;
    c.sigmas.note = sigmaNote(c.sigmas, reference, freedomOf(reference));
    for (auto& row : c.rows) row.scatter.note = misfitNote(row, reference, freedomOf(row));
  }
  c.aiccForm = aiccFormOf(unitWeights, c.sigmas);
  for (auto& row : c.rows) row.aicc = aiccOf(row.result, c.aiccForm);

  for (int i = 0; i < kCompareFitCount; ++i) {
    const double aicc = c.rows[i].aicc;
    if (std::isfinite(aicc) && (c.bestByAicc < 0 || aicc < c.rows[c.bestByAicc].aicc)) c.bestByAicc = i;
  }
  // Without a converged fit every AICc is not-a-number, and so every difference.
  const double lowest = c.bestByAicc >= 0 ? c.rows[c.bestByAicc].aicc : 0.0;
  for (auto& row : c.rows) row.deltaAicc = row.aicc - lowest;

  for (const std::array<int, 3>& family : kSeriesRows) {
    for (const auto& [low, high] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{0, 2}}) {
      OrderTest t = orderTest(c.rows, family[low], family[high], thermal);
      t.verdict = testVerdict(t, c.rows);
      c.tests.push_back(t);
    }
  }
  for (const std::array<int, 3>& family : kSeriesRows) {
    OrderChoice choice = chooseOrder(c.rows, c.tests, std::vector<int>(family.begin(), family.end()));
    choice.verdict = choiceVerdict(choice, c.tests, c.rows);
    c.choices.push_back(choice);
  }
  c.aiccVerdict = aiccVerdict(c.rows, c.bestByAicc, c.aiccForm);
  c.aiccRule = aiccRule(c.aiccForm);
}

template <class Row>
std::vector<std::string> weightNotes(const std::vector<Row>& rows, const WeightNote& note) {
  struct Found {
    DominantWeight least;
    std::vector<std::string> fits;
  };
  std::vector<Found> found;
  int completed = 0;
  for (const Row& row : rows) {
    if (!row.result.completed()) continue;
    ++completed;
    const DominantWeight d = dominantWeightOf(row.result);
    if (!d.found) continue;
    auto same = std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.least.datum == d.datum; });
    if (same == found.end()) {
      found.push_back({d, {row.name}});
    } else {
      same->fits.push_back(row.name);
      if (d.share < same->least.share) same->least = d;
    }
  }
  std::vector<std::string> notes;
  for (const Found& f : found) notes.push_back(note(f.least, f.fits, static_cast<int>(f.fits.size()) == completed));
  return notes;
}

template void nameRow(CompareRow&, int);
template void nameRow(EnergyCompareRow&, int);
template void judge(Comparison&, bool, bool);
template void judge(EnergyComparison&, bool, bool);
template std::vector<std::string> weightNotes(const std::vector<CompareRow>&, const WeightNote&);
template std::vector<std::string> weightNotes(const std::vector<EnergyCompareRow>&, const WeightNote&);

}  // namespace velkor
