// Every E(V) form fitted to one E-V data set, side by side: compareEnergyEos
// makes the eight E-V fits (M, BM2, BM3, BM4, V, NS2, NS3, NS4) by fitEnergy
// (velkor/energy_fit.h) with the same weights, and judges them by the rules
// and in the words of the P-V comparison (velkor/compare.h): the F tests
// between the orders of each series family, the order each family's closed
// test chooses, each fit's scatter against its sigmas, the runs of its
// residuals' signs in order of volume, AICc with the same choice of form, the
// notes; compareTable writes the result as the same five sections, which
// renderTable writes as text, CSV or Markdown. doc/comparison.md gives the
// rules and the table, and what differs for E-V data.
//
// Contract: pure (the problem is read, nothing is printed, no state is kept;
// the work is eight fits) and never throws: a fit that stops is a row that
// says how, a start the data do not give a row with no fit and energyStart's
// sentence, a test that cannot be made says why. Units as in
// velkor/energy_fit.h: volumes in A^3, energies in the problem's unit, K0 in
// GPa and K'' in 1/GPa in every result.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velkor/compare.h"
#include "velkor/energy.h"
#include "velkor/energy_fit.h"

namespace velkor {

struct EnergyCompareProblem {
  std::span<const EnergyPoint> data;  // volumes (A^3) and energies (in `unit`); not copied
  EnergyUnit unit = EnergyUnit::kElectronVolt;
  // Weights 1 / sigma_E^2 (one sigma per point, in `unit`) when
  // sigmaInWeights; else unit weights, which computed energies have.
  bool sigmaInWeights = false;
  std::span<const double> sigmaE{};  // not copied
};

struct EnergyCompareRow {
  std::string name;    // "M", "BM2", "BM3", "BM4", "V", "NS2", "NS3", "NS4"
  std::string family;  // "Murnaghan", "Birch-Murnaghan", "Vinet", "Natural Strain"
  int order = 0;       // 2, 3 or 4; 0 for Murnaghan and Vinet, which have no order
  // The starting curve in the units of velkor/energy.h: from the data
  // (energyStart) or, for orders 3 and 4 of a series family, the result of the
  // order below when that fit completed with V0 and K0 valid and every
  // parameter a number.
  EnergyCurve start;
  std::array<bool, kEnergyParamCount> refine{};  // every parameter of the form
  std::string startFrom;   // "data", or the name of the row whose result it started from
  bool startValid = true;  // false: no fit made (result.end stays kInvalidProblem)
  std::string startRefusal;  // energyStart's sentence when the data gave no start
  EnergyFitResult result;
  std::string end;  // as a P-V row's; "start not valid" where the data gave no start
  // Completed fits, as in a P-V row:
  double aicc = 0.0;
  double deltaAicc = 0.0;
  ScatterCheck scatter;
  RunsCheck runs;          // the residuals' signs in order of volume
  std::string rangeNote;   // sampledRangeNote: the minimum outside the volumes sampled, else empty
};

struct EnergyComparison {
  int count = 0;  // N
  EnergyUnit unit = EnergyUnit::kElectronVolt;
  bool sigmaInWeights = false;
  std::vector<EnergyCompareRow> rows;  // M, BM2, BM3, BM4, V, NS2, NS3, NS4
  // As in a P-V comparison (velkor/compare.h):
  std::vector<OrderTest> tests;
  std::vector<OrderChoice> choices;
  int sigmaRow = -1;
  ScatterCheck sigmas;
  AiccForm aiccForm = AiccForm::kUnitWeights;
  int bestByAicc = -1;
  std::string aiccVerdict;
  std::string aiccRule;
  // The sigmas of the data set, a datum that carries most of the weight, the
  // rule of the order choice and of the closeness ESDs.
  std::vector<std::string> notes;
  bool cancelled = false;  // a request to stop cut the comparison short: discard it
};

// The independent fits (the chains M; BM2, BM3, BM4; V; NS2, NS3, NS4) run
// on `parallel`, at once for a data set of fewer than kSpreadData data
// (velkor/batch.h), else one after another with each fit's evaluations spread
// over it; the result is the same to the last bit with any ParallelFor or
// none. A request to stop (`cancel`, velkor/fit.h) is read before each fit
// and inside it: a comparison that saw it comes back with `cancelled` set,
// its rows and judgement not to be used.
EnergyComparison compareEnergyEos(const EnergyCompareProblem& problem, const ParallelFor& parallel = nullptr, const CancelFlag* cancel = nullptr);

// The datum of a completed E-V fit whose weight is more than
// kDominantWeightShare of the sum, as dominantWeight (velkor/compare.h) finds
// it for a P-V fit; its note names the datum by its V and E as read
// ("datum 3 (V = 15.9253, E = -3.7402) carries 97.5 % of the total weight
// (...): it outweighs all the other data together, ..."). Not found for a fit
// that did not complete, has fewer than two data, or is not of `data`.
DominantWeight dominantWeight(std::span<const EnergyPoint> data, const EnergyFitResult& result);

// The table of an E-V comparison: the five sections of a P-V comparison's,
// the heading's kind "E-V data (E in eV, V in A^3; K0 in GPa, K'' in 1/GPa)"
// and its weights "unit weights" or "weights from sigma(E)", the fits headed
// E0, V0, K0, K', K'' with chi2w and max|dE| (doc/comparison.md).
CompareTable compareTable(const EnergyComparison& comparison, std::string_view dataName);

}  // namespace velkor
