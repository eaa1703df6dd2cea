// The values velkor.fit and velkor.compare share in velkor._core: the points
// of a data set (velkor.Data holds them), which both take, and a fit as the
// module hands it to the package: the engine's result with the problem it
// solved and the points that problem views, the object velkor.Fit is built
// from (its summary and its texts, binding.cpp). velkor.fit makes one by
// fitting; velkor.compare makes one of each fit the comparison made, from the
// comparison's result, so that a row's Fit is the same object a fit of its own
// would be.
//
// The points are held once. velkor.Data's arrays are views of them, and each
// fit made of them (its problem a span) shares them, as do the fits of one
// comparison and the data sets of one table (fit_many), which view parts of
// one storage.
#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "velkor/velkor.h"

namespace velkor::python {

// The points of a data set, with what was read of them: a view of a storage
// that the fits made of them share.
struct Points {
  std::shared_ptr<std::vector<DataPoint>> storage;
  std::span<DataPoint> points;
  bool linear = false;
  bool hasTemperatures = false;
  std::array<bool, 3> sigmaPresent{};
  // How the temperatures are settled (settleTemperatures): for P-V-T data
  // (`pvt`), or isothermal at `tref`; not yet when !settled.
  bool settled = false;
  bool pvt = false;
  double tref = 0.0;

  std::size_t size() const { return points.size(); }

  // Points that own `points` alone.
  static Points owning(std::vector<DataPoint> points) {
    Points p;
    p.storage = std::make_shared<std::vector<DataPoint>>(std::move(points));
    p.points = *p.storage;
    return p;
  }

  // Whether the temperatures are those a fit at `tref` takes (P-V-T data
  // keep theirs whatever tref).
  bool settledAs(bool asPvt, double atTref) const {
    return settled && pvt == asPvt && (pvt || std::memcmp(&tref, &atTref, sizeof tref) == 0);
  }

  // Settles the temperatures for a fit at `tref`: nothing when they are so
  // already; in place when no one else shares the storage; else on a copy,
  // which these points view from then on (the fits made before keep theirs).
  void settle(bool asPvt, double atTref) {
    if (settledAs(asPvt, atTref)) return;
    if (storage.use_count() > 1 || points.size() != storage->size()) {
      storage = std::make_shared<std::vector<DataPoint>>(points.begin(), points.end());
      points = *storage;
    }
    settleTemperatures(points, asPvt, atTref);
    settled = true;
    pvt = asPvt;
    tref = atTref;
  }
};

struct FitRun {
  Points points;       // shared with the Data: no copy
  FitProblem problem;  // a view of points
  FitResult result;
  std::string name;    // the data file's name the log heading shows
};

// A fit of the points from `start`, refining `refine`, with the sigmas
// `sigmas` in the weights; its result still to be made (or given).
inline std::unique_ptr<FitRun> fitRun(const Points& points, const Eos& start,
                                      const std::array<bool, kParamCount>& refine,
                                      const std::array<bool, 3>& sigmas, std::string name) {
  auto run = std::make_unique<FitRun>();
  run->points = points;
  run->problem.data = run->points.points;
  run->problem.start = start;
  run->problem.refine = refine;
  run->problem.sigmaInWeights = sigmas;
  run->name = std::move(name);
  return run;
}

}  // namespace velkor::python
