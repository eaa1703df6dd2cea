// compareEos: the eight fits, each order of a series family seeded by the one
// below it, then the checks of each fit; the sigmas of the data set, the tests
// between the orders, the order of each family, AICc across all and the words
// of each are judged as every comparison is (compare/judgement.h).
#include <algorithm>
#include <cmath>
#include <numeric>

#include "compare/checks.h"
#include "compare/judgement.h"
#include "compare/texts.h"
#include "engine/isotherms.h"
#include "eos/family.h"
#include "velkor/compare.h"
#include "velkor/families.h"
#include "velkor/start.h"

namespace velkor {

namespace {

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

// The pressure of each datum: the order of the runs of residual signs.
std::vector<double> pressuresOf(std::span<const DataPoint> data) {
  std::vector<double> pressures;
  for (const DataPoint& p : data) pressures.push_back(p.pressure);
  return pressures;
}

}  // namespace

Comparison compareEos(const CompareProblem& problem, const ParallelFor& parallel, const CancelFlag* cancel) {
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
  const std::vector<double> pressures = pressuresOf(problem.data);

  c.rows.resize(kCompareFitCount);
  runChains(problem.data.size(), parallel, cancel, isotherms.size() > 1, [&](int i, const ParallelFor& spread) {
    CompareRow& row = c.rows[static_cast<std::size_t>(i)];
    nameRow(row, i);
    chooseStart(problem, c.rows, i, row);
    row.refine = refinedOf(row.start, c.isotherms);
    if (row.startValid) {
      row.result = fit(FitProblem{problem.data, row.start, row.refine, problem.sigmaInWeights}, spread, cancel);
    } else {
      row.result.eos = row.start;
      row.result.refined = row.refine;
    }
  }, [&](int i) {
    CompareRow& row = c.rows[static_cast<std::size_t>(i)];
    row.end = endWords(row.result, row.startValid);
    row.scatter = scatterCheck(row.result);
    row.runs = runsCheck(pressures, row.result, isotherms, cancel);
    if (row.result.completed()) row.runs.note = runsNote(row.runs, "pressure");
  });
  if (cancel != nullptr && cancel->load()) {
    c.cancelled = true;
    return c;
  }

  judge(c, unitWeights, problem.thermal);
  if (!c.sigmas.note.empty()) c.notes.push_back(c.sigmas.note);
  const WeightNote weightNote = [&](const DominantWeight& least, const std::vector<std::string>& fits, bool every) {
    const std::string datum = datumWords(least.datum, problem.data[least.datum - 1], problem.linear);
    return dominantWeightComparisonNote(least, datum, kDominantConsequence, fits, every);
  };
  for (std::string& note : weightNotes(c.rows, weightNote)) c.notes.push_back(std::move(note));
  for (std::string& note : comparisonNotes(problem)) c.notes.push_back(std::move(note));
  return c;
}

}  // namespace velkor
