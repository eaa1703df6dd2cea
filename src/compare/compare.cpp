// compareEos: the eight fits, each order of a series family seeded by the one
// below it, then the checks of each fit, the sigmas of the data set, the tests
// between the orders, the order of each family, AICc across all, and the words
// of each.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "compare/checks.h"
#include "compare/order_tests.h"
#include "compare/texts.h"
#include "engine/isotherms.h"
#include "eos/family.h"
#include "velkor/compare.h"
#include "velkor/families.h"
#include "velkor/start.h"

namespace velkor {

namespace {

struct FitKind {
  EosFamily family;
  int order;
};

// M, BM2, BM3, BM4, V, NS2, NS3, NS4 (their names: shortName, velkor/families.h).
constexpr std::array<FitKind, kCompareFitCount> kFits{{{EosFamily::kMurnaghan, 3},
                                                       {EosFamily::kBirchMurnaghan, 2},
                                                       {EosFamily::kBirchMurnaghan, 3},
                                                       {EosFamily::kBirchMurnaghan, 4},
                                                       {EosFamily::kVinet, 3},
                                                       {EosFamily::kNaturalStrain, 2},
                                                       {EosFamily::kNaturalStrain, 3},
                                                       {EosFamily::kNaturalStrain, 4}}};

// The rows of each series family, orders 2, 3, 4.
const std::vector<std::vector<int>> kSeriesRows{{1, 2, 3}, {5, 6, 7}};

// The parameters the EoS can refine (V0, K0 and, up to the order, K' and K''),
// of the thermal ones for P-V-T data alpha0 and dK/dT from two isotherms on,
// alpha1 from three.
std::array<bool, kParamCount> refinedOf(const Eos& eos, int isotherms) {
  std::array<bool, kParamCount> refine = refinableParameters(eos);
  if (eos.thermal) {
    refine[kAlpha0] = refine[kDKdT] = isotherms >= 2;
    refine[kAlpha1] = isotherms >= 3;
  }
  return refine;
}

bool finiteParameters(const EosParams& p) {
  for (const double x : p) {
    if (!std::isfinite(x)) return false;
  }
  return true;
}

// A result that can start the next order: completed, V0 and K0 valid, every
// parameter a number.
bool canSeed(const CompareRow& row) {
  return row.result.completed() && parametersValid(row.result.eos) && finiteParameters(row.result.eos.params);
}

// The starting EoS of row i: the lower order's result, or the data's values
// with the given ones in their place.
void chooseStart(const CompareProblem& problem, const std::vector<CompareRow>& rows, int i, CompareRow& row) {
  const FitKind& kind = kFits[i];
  Eos shape;
  shape.family = kind.family;
  shape.order = kind.order;
  shape.tref = problem.tref;
  shape.thermal = problem.thermal;
  shape.linear = problem.linear;
  if (kind.order > 2 && familyOf(kind.family).hasOrder && canSeed(rows[i - 1])) {
    row.start = rows[i - 1].result.eos;
    row.start.order = kind.order;
    row.start.kppRefined = false;
    row.startFrom = rows[i - 1].name;
  } else {
    row.start = startingEos(problem.data, shape);
    for (int p = 0; p < kParamCount; ++p) {
      if (problem.startGiven[p]) row.start.params[p] = problem.start[p];
    }
    row.startFrom = "data";
  }
  row.start = withImpliedValues(row.start);
  row.startValid = parametersValid(row.start) && finiteParameters(row.start.params);
}

int isothermCount(const CompareProblem& problem) {
  const std::vector<IsothermPoint> points = usablePoints(problem.data);
  if (points.empty()) return 0;
  return problem.thermal ? static_cast<int>(isotherms(points).size()) : 1;
}

// The indices of the usable points of P-V-T data in their isotherms, as
// isotherms() groups them; none for isothermal data.
std::vector<std::vector<std::size_t>> isothermIndices(const CompareProblem& problem) {
  std::vector<std::vector<std::size_t>> groups;
  if (!problem.thermal) return groups;
  for (const std::vector<IsothermPoint>& isotherm : isotherms(usablePoints(problem.data))) {
    std::vector<std::size_t>& group = groups.emplace_back();
    for (const IsothermPoint& q : isotherm) group.push_back(q.index);
  }
  return groups;
}

int freedomOf(const CompareRow& row) { return static_cast<int>(row.result.data.size()) - row.result.n; }

// The form of AICc: unit weights, or sigmas whose scatter about the reference
// fit is far above them (their scale then comes from the scatter), or the
// sigmas as given.
AiccForm aiccFormOf(bool unitWeights, const ScatterCheck& sigmas) {
  if (unitWeights) return AiccForm::kUnitWeights;
  return sigmas.verdict == Scatter::kFarAbove ? AiccForm::kScaleEstimated : AiccForm::kKnownSigmas;
}

// One note per datum that carries more than half of the weight of a completed
// fit, naming the fits where it does.
std::vector<std::string> weightNotes(const CompareProblem& problem, const std::vector<CompareRow>& rows) {
  struct Found {
    DominantWeight least;
    std::vector<std::string> fits;
  };
  std::vector<Found> found;
  int completed = 0;
  for (const CompareRow& row : rows) {
    if (!row.result.completed()) continue;
    ++completed;
    const DominantWeight d = dominantWeight(problem.data, row.result);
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
  for (const Found& f : found) {
    const bool every = static_cast<int>(f.fits.size()) == completed;
    const DataPoint& point = problem.data[f.least.datum - 1];
    notes.push_back(dominantWeightComparisonNote(f.least, point, problem.linear, f.fits, every));
  }
  return notes;
}

}  // namespace

Comparison compareEos(const CompareProblem& problem) {
  Comparison c;
  c.count = static_cast<int>(problem.data.size());
  c.isotherms = isothermCount(problem);
  c.thermal = problem.thermal;
  c.linear = problem.linear;
  c.tref = problem.tref;
  c.sigmaInWeights = problem.sigmaInWeights;
  const bool unitWeights =
      !problem.sigmaInWeights[kSigP] && !problem.sigmaInWeights[kSigT] && !problem.sigmaInWeights[kSigV];
  const std::vector<std::vector<std::size_t>> isotherms = isothermIndices(problem);

  for (int i = 0; i < kCompareFitCount; ++i) {
    CompareRow row;
    row.name = shortName(kFits[i].family, kFits[i].order);
    row.family = familyInfo(kFits[i].family)->name;
    row.order = familyOf(kFits[i].family).hasOrder ? kFits[i].order : 0;
    chooseStart(problem, c.rows, i, row);
    row.refine = refinedOf(row.start, c.isotherms);
    if (row.startValid) {
      row.result = fit(FitProblem{problem.data, row.start, row.refine, problem.sigmaInWeights});
    } else {
      row.result.eos = row.start;
      row.result.refined = row.refine;
    }
    row.end = endWords(row.result, row.startValid);
    row.scatter = scatterCheck(row.result);
    row.runs = runsCheck(problem.data, row.result, isotherms);
    if (row.result.completed()) row.runs.note = runsNote(row.runs);
    c.rows.push_back(row);
  }

  // The sigmas are one property of the data set: judged once, on the fit that
  // leaves the least misfit in its scatter; a fit far above them while that
  // one is not is a sign of misfit.
  c.sigmaRow = sigmaReference(c.rows);
  if (c.sigmaRow >= 0) {
    const CompareRow& reference = c.rows[c.sigmaRow];
    c.sigmas = reference.scatter;
    c.sigmas.note = sigmaNote(c.sigmas, reference, freedomOf(reference));
    for (CompareRow& row : c.rows) row.scatter.note = misfitNote(row, reference, freedomOf(row));
  }
  c.aiccForm = aiccFormOf(unitWeights, c.sigmas);
  for (CompareRow& row : c.rows) row.aicc = aiccOf(row.result, c.aiccForm);

  for (int i = 0; i < kCompareFitCount; ++i) {
    const double aicc = c.rows[i].aicc;
    if (std::isfinite(aicc) && (c.bestByAicc < 0 || aicc < c.rows[c.bestByAicc].aicc)) c.bestByAicc = i;
  }
  // Without a converged fit every AICc is not-a-number, and so every difference.
  const double lowest = c.bestByAicc >= 0 ? c.rows[c.bestByAicc].aicc : 0.0;
  for (CompareRow& row : c.rows) row.deltaAicc = row.aicc - lowest;

  for (const std::vector<int>& family : kSeriesRows) {
    for (const auto& [low, high] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{0, 2}}) {
      OrderTest t = orderTest(c.rows, family[low], family[high], problem.thermal);
      t.verdict = testVerdict(t, c.rows);
      c.tests.push_back(t);
    }
  }
  for (const std::vector<int>& family : kSeriesRows) {
    OrderChoice choice = chooseOrder(c.rows, c.tests, family);
    choice.verdict = choiceVerdict(choice, c.tests, c.rows);
    c.choices.push_back(choice);
  }
  c.aiccVerdict = aiccVerdict(c.rows, c.bestByAicc, c.aiccForm);
  c.aiccRule = aiccRule(c.aiccForm);
  if (!c.sigmas.note.empty()) c.notes.push_back(c.sigmas.note);
  for (std::string& note : weightNotes(problem, c.rows)) c.notes.push_back(std::move(note));
  for (std::string& note : comparisonNotes(problem)) c.notes.push_back(std::move(note));
  return c;
}

}  // namespace velkor
