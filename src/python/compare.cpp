// velkor._core, the part for velkor.compare: the comparison of every EoS
// (velkor/compare.h) of the points velkor.Data holds, as plain Python values,
// each row's fit as the FitRun velkor.fit is made from (fit_run.h). The package (src/python/velkor/_compare.py) turns them into
// its objects and each row's fit into its Fit; every number and every word
// comes from the engine, and so does the table of the comparison
// (compareTable, renderTable), written from the comparison kept whole
// (ComparisonValue).
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compare_values.h"
#include "fit_run.h"
#include "fit_workers.h"
#include "interruptible.h"
#include "pickling.h"
#include "worker_pool.h"
#include "velkor/velkor.h"

namespace py = pybind11;

namespace {

using velkor::python::runsOf;
using velkor::python::scatterOf;

// A row of the comparison, with its fit as velkor.fit hands one over (None
// when its start was not valid and no fit was made). The fit takes the
// row's per-datum results over: the comparison kept for its table has no use
// for them, so they are held once.
py::dict rowOf(velkor::CompareRow& row, const velkor::python::Points& points,
               const std::array<bool, 3>& sigmas, const std::string& name) {
  const velkor::FitResult& r = row.result;
  py::dict out;
  out["name"] = row.name;
  out["family"] = row.family;
  out["order"] = row.order;
  out["start"] = row.start;
  out["refine"] = row.refine;
  out["start_from"] = row.startFrom;
  out["end"] = row.end;
  out["message"] = velkor::stopMessage(r);
  out["aicc"] = row.aicc;
  out["delta_aicc"] = row.deltaAicc;
  out["scatter"] = scatterOf(row.scatter);
  out["runs"] = runsOf(row.runs);
  if (row.startValid) {
    std::unique_ptr<velkor::python::FitRun> run = velkor::python::fitRun(points, row.start, row.refine, sigmas, name);
    std::vector<velkor::DatumFit> data = std::move(row.result.data);
    row.result.data.clear();
    run->result = row.result;
    run->result.data = std::move(data);
    out["run"] = py::cast(std::move(run));
  } else {
    out["run"] = py::none();
  }
  return out;
}

// A comparison kept whole for its table, which is written when asked for,
// with the data file's name the caller gives.
struct ComparisonValue {
  velkor::Comparison comparison;
};

// The table in one of its forms, as UTF-8 bytes.
py::bytes tableOf(const ComparisonValue& value, const std::string& style, const std::string& name) {
  return py::bytes(velkor::renderTable(velkor::compareTable(value.comparison, name), velkor::python::formNamed(style)));
}

// The sections of the table, each as a dictionary of its cells and lines.
py::list cellsOf(const ComparisonValue& value, const std::string& name) {
  return velkor::python::sectionsOf(velkor::compareTable(value.comparison, name));
}

// The module's worker pool as the engine's ParallelFor of comparisons of
// `data` data in all: the chains of a comparison, the comparisons of a
// batch, the evaluations of a large fit (fit_workers.h).
velkor::ParallelFor onWorkers(std::size_t data) {
  return velkor::python::compareParallelFor(velkor::python::WorkerPool::shared(), data);
}

// A comparison of this many data or more runs on a thread of its own while
// the caller waits for Ctrl-C (interruptible.h).
constexpr std::size_t kDataWorthAThread = 256;

velkor::CompareProblem problemOf(const velkor::python::Points& data, bool thermal, double tref,
                                 std::array<bool, 3> sigmas, std::array<bool, velkor::kParamCount> startGiven,
                                 velkor::EosParams start) {
  velkor::CompareProblem problem;
  problem.data = data.points;
  problem.linear = data.linear;
  problem.thermal = thermal;
  problem.tref = tref;
  problem.sigmaInWeights = sigmas;
  problem.startGiven = startGiven;
  problem.start = start;
  return problem;
}

py::dict comparisonOf(velkor::Comparison c, const velkor::python::Points& data, std::array<bool, 3> sigmas,
                      const std::string& name);

// The comparison of the points (temperatures settled); `name` is the data
// file's name the logs of the rows' fits show. The rows' fits share the
// points with the Data: no copy.
py::dict compare(const velkor::python::Points& data, bool thermal, double tref, std::array<bool, 3> sigmas,
                 std::array<bool, velkor::kParamCount> startGiven, velkor::EosParams start,
                 const std::string& name) {
  const velkor::CompareProblem problem = problemOf(data, thermal, tref, sigmas, startGiven, start);
  velkor::Comparison c;
  velkor::python::interruptible(
      [&](const velkor::CancelFlag* cancel) { c = velkor::compareEos(problem, onWorkers(data.size()), cancel); },
      data.size() >= kDataWorthAThread);
  return comparisonOf(std::move(c), data, sigmas, name);
}

// The comparisons of many data sets (velkor.compare_many): sets[i] with
// sigmas[i] in the weights, all at tref, each the comparison compare() makes
// of it.
py::list compareMany(const std::vector<velkor::python::Points*>& sets, const std::vector<bool>& thermal, double tref,
                     const std::vector<std::array<bool, 3>>& sigmas, std::array<bool, velkor::kParamCount> startGiven,
                     velkor::EosParams start, const std::vector<std::string>& names) {
  std::vector<velkor::CompareProblem> problems;
  problems.reserve(sets.size());
  std::size_t data = 0;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    problems.push_back(problemOf(*sets[i], thermal[i], tref, sigmas[i], startGiven, start));
    data += sets[i]->size();
  }
  velkor::BatchResults<velkor::Comparison> results;
  velkor::python::interruptible(
      [&](const velkor::CancelFlag* cancel) { results = velkor::compareBatch(problems, onWorkers(data), cancel); });
  py::list out;
  for (std::size_t i = 0; i < sets.size(); ++i) out.append(comparisonOf(std::move(results[i]), *sets[i], sigmas[i], names[i]));
  return out;
}

py::dict comparisonOf(velkor::Comparison c, const velkor::python::Points& data, std::array<bool, 3> sigmas,
                      const std::string& name) {
  const velkor::python::Points& shared = data;
  py::dict out;
  out["isotherms"] = c.isotherms;
  py::list rows;
  for (velkor::CompareRow& row : c.rows) rows.append(rowOf(row, shared, sigmas, name));
  out["rows"] = rows;
  velkor::python::addJudgements(out, c);
  out["value"] = ComparisonValue{std::move(c)};
  return out;
}

}  // namespace

// Called by the module's init function (binding.cpp).
void bindCompare(py::module_& m) {
  py::class_<ComparisonValue>(m, "ComparisonValue")
      .def("table", &tableOf)
      .def("cells", &cellsOf)
      // The comparison whole as bytes (pickling.h): nothing fitted again on loading.
      .def(py::pickle(
          [](const ComparisonValue& v) {
            velkor::python::Writer w;
            velkor::python::comparisonFields(w, v.comparison);
            return py::bytes(w.bytes());
          },
          [](const py::bytes& state) {
            velkor::python::Reader r(static_cast<std::string_view>(state));
            ComparisonValue v;
            velkor::python::comparisonFields(r, v.comparison);
            r.end();
            for (velkor::CompareRow& row : v.comparison.rows) {
              if (row.startValid)
                row.result.fault = velkor::problemFault(velkor::FitProblem{{}, row.start, row.refine, {}});
            }
            return v;
          }));
  m.def("compare", &compare);
  m.def("compare_many", &compareMany);
}
