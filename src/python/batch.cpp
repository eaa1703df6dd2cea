// velkor._core, the part for velkor.fit_many: many data sets fitted by the
// core's batch (velkor/batch.h) in one call, each set prepared as velkor.fit
// prepares one (the temperatures settled at tref, the start from the data
// where none is given, the parameters refined and the sigmas in the weights
// by default those the EoS and the data have), and the results kept in one
// object: the package makes a velkor.Fit of a set when it is asked for, and a
// summary table of all of them from the columns summary() gives, so that no
// Python object is made per set until one is wanted.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fit_run.h"
#include "fit_workers.h"
#include "interruptible.h"
#include "velkor/batch.h"
#include "velkor/velkor.h"
#include "worker_pool.h"

namespace py = pybind11;

namespace {

using velkor::python::FitRun;
using velkor::python::Points;
using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;
using Flags = py::array_t<bool, py::array::c_style | py::array::forcecast>;
using Codes = py::array_t<int, py::array::c_style | py::array::forcecast>;

// Why a set is not fitted, as the package words it (velkor.fit raises the
// same refusals as ValueError).
enum Refusal : int {
  kFitted = 0,
  kStartNotValid,   // the starting values are not valid (V0 or K0 below the limit, a Murnaghan K' of 0)
  kNotRefinable,    // a parameter asked for that the EoS cannot refine (detail: its index)
  kSigmaMissing,    // a sigma in the weights that the data do not have (detail: P, T, V as 0, 1, 2)
  kTooFewData,      // not more data than refined parameters
  kImpliedGiven,    // a starting value given for a parameter the truncation implies, not the implied one
  kNoSuchParameter,  // a starting value given for a parameter the EoS does not have (detail: its index)
  kHeldNotGiven,     // a parameter neither refined nor given a starting value (detail: its index)
};

struct Prepared {
  int refusal = kFitted;
  int detail = 0;
};

// The sets of one call, their problems and their results.
struct FitBatch {
  std::vector<Points> sets;  // settled at tref; views of the Data's points
  std::vector<velkor::FitProblem> problems;
  std::vector<Prepared> prepared;
  velkor::BatchResults<velkor::FitResult> results;  // of the sets fitted, in order
  std::vector<std::size_t> resultOf;                // set i's place in results (refused sets: none)
  std::vector<std::string> names;
};

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The problem of set i as velkor.fit makes it, or why there is none.
Prepared prepare(FitBatch& b, std::size_t i, velkor::EosFamily family, int order, double tref, const double* given,
                 const bool* refine, bool refineGiven, const bool* sigmas, bool sigmasGiven) {
  Points& set = b.sets[i];
  const bool pvt = velkor::isPvtData(set.points, set.hasTemperatures, tref);
  set.settle(pvt, tref);
  velkor::Eos shape;
  shape.family = family;
  shape.order = order;
  shape.tref = tref;
  shape.thermal = pvt;
  shape.linear = set.linear;
  const std::optional<velkor::OrderParameters> used = velkor::parametersOfOrder(family, order);
  bool allGiven = true;
  for (int p = 0; p < used->values; ++p) allGiven = allGiven && !std::isnan(given[p]);
  if (pvt) {
    for (int p : {velkor::kAlpha0, velkor::kAlpha1, velkor::kDKdT}) allGiven = allGiven && !std::isnan(given[p]);
  }
  for (int p = used->implied; p < velkor::kAlpha0; ++p) {
    if (!std::isnan(given[p])) return {kNoSuchParameter, p};
  }
  velkor::Eos start = allGiven ? shape : velkor::startingEos(set.points, shape);
  for (int p = 0; p < velkor::kParamCount; ++p) {
    // The thermal parameters of a start are those of P-V-T data only (as velkor.fit takes a Fit's or Eos's).
    if (std::isnan(given[p]) || (p >= velkor::kAlpha0 && !pvt)) continue;
    start.params[p] = p == velkor::kV0 && set.linear
                          ? velkor::linearVolumeConvert(given[p], 0.0, velkor::LinearConversion::kEdgeToVolume).value
                          : given[p];
  }
  start = velkor::withImpliedValues(start);
  for (int p = used->values; p < used->implied; ++p) {
    if (!std::isnan(given[p]) && !sameBits(given[p], start.params[p])) return {kImpliedGiven, p};
  }
  if (!velkor::parametersValid(start)) return {kStartNotValid, 0};
  const std::array<bool, velkor::kParamCount> refinable = velkor::refinableParameters(start);
  std::array<bool, velkor::kParamCount> flags = refinable;
  if (refineGiven) {
    for (int p = 0; p < velkor::kParamCount; ++p) {
      if (refine[p] && !refinable[p]) return {kNotRefinable, p};
      flags[p] = refine[p];
    }
    // What is not refined is held at its starting value: that value must be given.
    for (int p = 0; p < velkor::kParamCount; ++p) {
      const bool needed = p < used->values || (pvt && p >= velkor::kAlpha0);
      if (needed && !flags[p] && std::isnan(given[p])) return {kHeldNotGiven, p};
    }
  }
  std::array<bool, 3> weights = set.sigmaPresent;
  if (sigmasGiven) {
    for (int s = 0; s < 3; ++s) {
      if (sigmas[s] && !set.sigmaPresent[s]) return {kSigmaMissing, s};
      weights[s] = sigmas[s];
    }
  }
  int refined = 0;
  for (bool f : flags) refined += f ? 1 : 0;
  if (set.size() <= static_cast<std::size_t>(refined)) return {kTooFewData, refined};
  b.problems[i] = velkor::FitProblem{set.points, start, flags, weights};
  return {};
}

// The sets fitted (velkor.fit_many): family[i], order[i], the starting
// values given[i] (NaN where not given; V0 the edge for cell edges), the
// refined parameters refine[i] where refineGiven[i], the sigmas in the
// weights sigmas[i] where sigmasGiven[i], all at tref.
std::unique_ptr<FitBatch> fitMany(const std::vector<Points*>& sets, const Codes& family, const Codes& order, double tref,
                                  const Array& given, const Flags& refine, const Flags& refineGiven, const Flags& sigmas,
                                  const Flags& sigmasGiven, std::vector<std::string> names) {
  auto b = std::make_unique<FitBatch>();
  const std::size_t n = sets.size();
  b->sets.reserve(n);
  for (Points* p : sets) b->sets.push_back(*p);
  b->problems.resize(n);
  b->prepared.resize(n);
  b->names = std::move(names);
  std::vector<velkor::EosFamily> families(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::optional<velkor::EosFamily> f = velkor::familyOfCode(family.data()[i]);
    if (!f) throw py::value_error("no EoS family has the code " + std::to_string(family.data()[i]));
    families[i] = *f;
  }
  // Each set prepared on its own (its start from its data is a small fit of
  // its own), on the module's workers.
  const int* orders = order.data();
  const double* givens = given.data();
  const bool* refines = refine.data();
  const bool* refinesGiven = refineGiven.data();
  const bool* sigmaFlags = sigmas.data();
  const bool* sigmasGivenFlags = sigmasGiven.data();
  FitBatch& batch = *b;
  {
    py::gil_scoped_release unlocked;
    velkor::python::WorkerPool::shared().run(n, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i)
        batch.prepared[i] = prepare(batch, i, families[i], orders[i], tref, givens + velkor::kParamCount * i,
                                    refines + velkor::kParamCount * i, refinesGiven[i], sigmaFlags + 3 * i,
                                    sigmasGivenFlags[i]);
    });
  }
  // The refused sets stay out of the batch.
  std::vector<std::size_t> fitted;
  std::vector<velkor::FitProblem> problems;
  for (std::size_t i = 0; i < n; ++i) {
    if (b->prepared[i].refusal == kFitted) {
      fitted.push_back(i);
      problems.push_back(b->problems[i]);
    }
  }
  velkor::python::interruptible(
      [&](const velkor::CancelFlag* cancel) { b->results = velkor::fitBatch(problems, velkor::python::batchParallelFor(velkor::python::WorkerPool::shared()), cancel); });
  b->resultOf.assign(n, 0);
  for (std::size_t k = 0; k < fitted.size(); ++k) b->resultOf[fitted[k]] = k;
  return b;
}

// Set i's fit as velkor.fit hands one over (None for a refused set).
py::object runOf(const FitBatch& b, std::size_t i) {
  if (i >= b.sets.size()) throw py::index_error("no set " + std::to_string(i));
  if (b.prepared[i].refusal != kFitted) return py::none();
  std::unique_ptr<FitRun> run = velkor::python::fitRun(b.sets[i], b.problems[i].start, b.problems[i].refine,
                                                       b.problems[i].sigmaInWeights, b.names[i]);
  run->result = b.results[b.resultOf[i]];
  return py::cast(std::move(run));
}

// The columns of the summary table: per set how it ended, N, the cycles, the
// refinement's statistics and, by parameter, the values and ESDs of the final
// table as a Fit's params and esd hold them, the ESDs by the rule of ESD
// scaling (0 the console's, 1 always by chi2w, 2 never; velkor.fit's
// scale_covar): NaN where the EoS has no such parameter, for a parameter
// held fixed or implied (the Fit's None) and after a stop.
py::dict summaryOf(const FitBatch& b, int rule) {
  const velkor::EsdScaling rules[] = {velkor::EsdScaling::kConsole, velkor::EsdScaling::kAlways,
                                      velkor::EsdScaling::kNever};
  if (rule < 0 || rule > 2) throw py::value_error("no rule of ESD scaling has the code " + std::to_string(rule));
  const std::size_t n = b.sets.size();
  const double nan = std::nan("");
  py::array_t<double> params({static_cast<py::ssize_t>(n), py::ssize_t{velkor::kParamCount}});
  py::array_t<double> esd({static_cast<py::ssize_t>(n), py::ssize_t{velkor::kParamCount}});
  py::array_t<double> chi2w(static_cast<py::ssize_t>(n)), chi2(static_cast<py::ssize_t>(n));
  py::array_t<int> count(static_cast<py::ssize_t>(n)), cycles(static_cast<py::ssize_t>(n));
  py::array_t<int> refusal(static_cast<py::ssize_t>(n)), detail(static_cast<py::ssize_t>(n));
  py::array_t<int> family(static_cast<py::ssize_t>(n)), order(static_cast<py::ssize_t>(n));
  std::vector<std::string> ends(n);
  double* pv = params.mutable_data();
  double* ev = esd.mutable_data();
  const velkor::FitResult none;
  for (std::size_t i = 0; i < n; ++i) {
    const velkor::FitResult& r = b.prepared[i].refusal == kFitted ? b.results[b.resultOf[i]] : none;
    count.mutable_data()[i] = static_cast<int>(b.sets[i].size());
    refusal.mutable_data()[i] = b.prepared[i].refusal;
    detail.mutable_data()[i] = b.prepared[i].detail;
    double* prow = pv + velkor::kParamCount * i;
    double* erow = ev + velkor::kParamCount * i;
    for (int p = 0; p < velkor::kParamCount; ++p) prow[p] = erow[p] = nan;
    chi2w.mutable_data()[i] = chi2.mutable_data()[i] = nan;
    cycles.mutable_data()[i] = r.cycles;
    family.mutable_data()[i] = static_cast<int>(b.problems[i].start.family);
    order.mutable_data()[i] = b.problems[i].start.order;
    if (b.prepared[i].refusal != kFitted) continue;
    ends[i] = std::string(velkor::fitEndName(r.end));
    const velkor::FitResult scaled = rule == 0 ? velkor::FitResult{} : velkor::withEsdScaling(r, rules[rule]);
    const velkor::FitResult& shown = rule == 0 ? r : scaled;
    for (int p = 0; p < velkor::kParamCount; ++p) {
      if (!r.shown[p]) continue;
      if (r.completed()) {
        const velkor::ShownRow row = velkor::shownRow(shown, shown.last(), p, 1.0);
        prow[p] = row.value;
        if (r.refined[p]) erow[p] = row.esd;
      } else {
        double x = r.eos.params[p];
        if (p == velkor::kV0 && r.eos.linear)
          x = velkor::linearVolumeConvert(x, 0.0, velkor::LinearConversion::kVolumeToEdge).value;
        prow[p] = x;
      }
    }
    if (r.completed()) {
      chi2w.mutable_data()[i] = r.statistics.weightedChiSquared;
      chi2.mutable_data()[i] = r.statistics.chiSquared;
    }
  }
  py::dict out;
  out["end"] = ends;
  out["n"] = count;
  out["cycles"] = cycles;
  out["chi2w"] = chi2w;
  out["chi2"] = chi2;
  out["params"] = params;
  out["esd"] = esd;
  out["refusal"] = refusal;
  out["detail"] = detail;
  out["family"] = family;
  out["order"] = order;
  return out;
}

// The points of sets cut from one table (velkor.fit_many of a DataFrame):
// rows [offsets[k], offsets[k + 1]) are set k, all of them in one storage
// that every set views.
std::vector<Points> pointSets(Points all, const std::vector<std::size_t>& offsets) {
  std::vector<Points> out;
  for (std::size_t k = 0; k + 1 < offsets.size(); ++k) {
    Points p = all;
    p.points = all.points.subspan(offsets[k], offsets[k + 1] - offsets[k]);
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace

// Called by the module's init function (binding.cpp).
void bindBatch(py::module_& m) {
  py::class_<FitBatch>(m, "FitBatch", "The fits of many data sets (velkor.fit_many).")
      .def("__len__", [](const FitBatch& b) { return b.sets.size(); })
      .def("run", &runOf)
      .def("points", [](const FitBatch& b, std::size_t i) { return b.sets.at(i); })
      .def("summary", &summaryOf, py::arg("rule") = 0);
  m.def("fit_many", &fitMany);
  m.def("point_sets", &pointSets);
}
