// compareEnergyEos: the eight E-V fits, each order of a series family seeded
// by the one below it, the others started from the data (energyStart); then
// the checks of each fit (the runs in order of volume) and the judgement every
// comparison makes (compare/judgement.h).
#include <cmath>

#include "compare/checks.h"
#include "compare/judgement.h"
#include "compare/texts.h"
#include "eos/family.h"
#include "velkor/energy_compare.h"

namespace velkor {

namespace {

// A result that can start the next order: completed, V0 and K0 valid, every
// parameter a number.
bool canSeed(const EnergyCompareRow& row) {
  return row.result.completed() && parametersValid(row.result.eos) && finiteParameters(row.result.eos.params) &&
         std::isfinite(row.result.e0);
}

// The starting curve of row i: the lower order's result, or the data's.
void chooseStart(const EnergyCompareProblem& problem, const std::vector<EnergyCompareRow>& rows, int i,
                 EnergyCompareRow& row) {
  const FitKind& kind = kFits[i];
  row.refine = refinableEnergyParameters(kind.family, kind.order);
  if (kind.order > 2 && familyOf(kind.family).hasOrder && canSeed(rows[i - 1])) {
    row.start = energyCurveOf(rows[i - 1].result);
    row.start.eos.order = kind.order;
    row.start.eos.kppRefined = false;
    row.start.eos = withImpliedValues(row.start.eos);
    row.startFrom = rows[i - 1].name;
  } else {
    const EnergyFitSetup setup = energyFitProblem(problem.data, kind.family, kind.order, problem.unit);
    row.start = setup.problem.start;
    row.startRefusal = setup.refusal;
    row.startFrom = "data";
  }
  row.startValid = row.startRefusal.empty();
}

std::vector<double> volumesOf(std::span<const EnergyPoint> data) {
  std::vector<double> volumes;
  for (const EnergyPoint& p : data) volumes.push_back(p.v);
  return volumes;
}

}  // namespace

EnergyComparison compareEnergyEos(const EnergyCompareProblem& problem, const ParallelFor& parallel,
                                  const CancelFlag* cancel) {
  EnergyComparison c;
  c.count = static_cast<int>(problem.data.size());
  c.unit = problem.unit;
  c.sigmaInWeights = problem.sigmaInWeights;
  const std::vector<double> volumes = volumesOf(problem.data);

  c.rows.resize(kCompareFitCount);
  runChains(problem.data.size(), parallel, cancel, false, [&](int i, const ParallelFor& spread) {
    EnergyCompareRow& row = c.rows[static_cast<std::size_t>(i)];
    nameRow(row, i);
    chooseStart(problem, c.rows, i, row);
    const EnergyFitProblem fitProblem{.data = problem.data,
                                      .unit = problem.unit,
                                      .start = row.start,
                                      .refine = row.refine,
                                      .sigmaInWeights = problem.sigmaInWeights,
                                      .sigmaE = problem.sigmaE};
    if (row.startValid) {
      row.result = fitEnergy(fitProblem, spread, cancel);
    } else {
      // No fit: the result holds the start (not-a-number) and what would be refined.
      row.result.unit = problem.unit;
      row.result.eos = row.start.eos;
      row.result.e0 = row.start.e0;
      for (int p = 0; p < kEnergyParamCount; ++p) row.result.refined[p] = row.refine[p];
    }
  }, [&](int i) {
    EnergyCompareRow& row = c.rows[static_cast<std::size_t>(i)];
    row.end = endWords(row.result, row.startValid);
    row.scatter = scatterCheck(row.result);
    row.runs = runsCheck(volumes, row.result, {}, cancel);
    if (row.result.completed()) row.runs.note = runsNote(row.runs, "volume");
    row.rangeNote = sampledRangeNote(row.result);
  });
  if (cancel != nullptr && cancel->load()) {
    c.cancelled = true;
    return c;
  }

  judge(c, !problem.sigmaInWeights, false);
  if (!c.sigmas.note.empty()) c.notes.push_back(c.sigmas.note);
  const WeightNote weightNote = [&](const DominantWeight& least, const std::vector<std::string>& fits, bool every) {
    const std::string datum = datumWords(least.datum, problem.data[least.datum - 1]);
    return dominantWeightComparisonNote(least, datum, kEnergyDominantConsequence, fits, every);
  };
  for (std::string& note : weightNotes(c.rows, weightNote)) c.notes.push_back(std::move(note));
  for (std::string& note : ruleNotes()) c.notes.push_back(std::move(note));
  return c;
}

}  // namespace velkor
