// The values velkor.fit and velkor.compare share in velkor._core: the points
// of a data set (velkor.Data holds them), which both take, and a fit as the
// module hands it to the package: the engine's result with the problem it
// solved and the points that problem views, the object velkor.Fit is built
// from (its summary and its texts, binding.cpp). velkor.fit makes one by
// fitting; velkor.compare makes one of each fit the comparison made, from the
// comparison's result, so that a row's Fit is the same object a fit of its own
// would be.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "velkor/velkor.h"

namespace velkor::python {

// The points of a data set, with what was read of them.
struct Points {
  std::vector<DataPoint> points;
  bool linear = false;
  bool hasTemperatures = false;
  std::array<bool, 3> sigmaPresent{};
};

// The points a fit was made from (temperatures settled), shared by the fits
// of one comparison.
using SharedPoints = std::shared_ptr<const std::vector<DataPoint>>;

struct FitRun {
  SharedPoints points;
  FitProblem problem;  // a view of *points
  FitResult result;
  std::string name;    // the data file's name the log heading shows
};

// A fit of the points from `start`, refining `refine`, with the sigmas
// `sigmas` in the weights; its result still to be made (or given).
inline std::unique_ptr<FitRun> fitRun(SharedPoints points, const Eos& start,
                                      const std::array<bool, kParamCount>& refine,
                                      const std::array<bool, 3>& sigmas, std::string name) {
  auto run = std::make_unique<FitRun>();
  run->points = std::move(points);
  run->problem.data = *run->points;
  run->problem.start = start;
  run->problem.refine = refine;
  run->problem.sigmaInWeights = sigmas;
  run->name = std::move(name);
  return run;
}

}  // namespace velkor::python
