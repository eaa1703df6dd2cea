// The values velkor.fit_energy, velkor.fit_energy_many and
// velkor.compare_energy share in velkor._core: the points of an E-V data set
// (velkor.EnergyData holds them) and an E-V fit as the module hands it to the
// package, the engine's result with the problem it solved and the points that
// problem views (velkor.EnergyFit is built from it, energy.cpp).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "velkor/velkor.h"

namespace velkor::python {

// The points of an E-V data set in the unit of its energies, and one sigma of
// E per point where the data have them (else none).
struct EnergyPoints {
  std::vector<EnergyPoint> points;
  std::vector<double> sigmaE;
  EnergyUnit unit = EnergyUnit::kElectronVolt;
};
using SharedEnergyPoints = std::shared_ptr<const EnergyPoints>;

struct EnergyFitRun {
  SharedEnergyPoints points;
  EnergyFitProblem problem;  // a view of *points
  EnergyFitResult result;
};

// A fit of the points from `start` (in the units of velkor/energy.h),
// refining `refine`, with sigma E in the weights when `sigmas`; its result
// still to be made (or given).
inline std::unique_ptr<EnergyFitRun> energyFitRun(SharedEnergyPoints points, const EnergyCurve& start,
                                                  const std::array<bool, kEnergyParamCount>& refine, bool sigmas) {
  auto run = std::make_unique<EnergyFitRun>();
  run->points = std::move(points);
  run->problem.data = run->points->points;
  run->problem.unit = run->points->unit;
  run->problem.start = start;
  run->problem.refine = refine;
  run->problem.sigmaInWeights = sigmas;
  run->problem.sigmaE = run->points->sigmaE;
  return run;
}

}  // namespace velkor::python
