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
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compare_values.h"
#include "fit_run.h"
#include "velkor/velkor.h"

namespace py = pybind11;

namespace {

using velkor::python::choiceOf;
using velkor::python::runsOf;
using velkor::python::scatterOf;
using velkor::python::testOf;

// A row of the comparison, with its fit as velkor.fit hands one over (None
// when its start was not valid and no fit was made).
py::dict rowOf(const velkor::CompareRow& row, const velkor::python::SharedPoints& points,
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
    run->result = row.result;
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

// The comparison of the points (temperatures settled); `name` is the data
// file's name the logs of the rows' fits show.
py::dict compare(const velkor::python::Points& data, bool thermal, double tref, std::array<bool, 3> sigmas,
                 std::array<bool, velkor::kParamCount> startGiven, velkor::EosParams start,
                 const std::string& name) {
  const velkor::python::SharedPoints shared = std::make_shared<const std::vector<velkor::DataPoint>>(data.points);
  velkor::CompareProblem problem;
  problem.data = *shared;
  problem.linear = data.linear;
  problem.thermal = thermal;
  problem.tref = tref;
  problem.sigmaInWeights = sigmas;
  problem.startGiven = startGiven;
  problem.start = start;
  velkor::Comparison c;
  {
    py::gil_scoped_release unlocked;
    c = velkor::compareEos(problem);
  }
  py::dict out;
  out["isotherms"] = c.isotherms;
  py::list rows, tests, choices;
  for (const velkor::CompareRow& row : c.rows) rows.append(rowOf(row, shared, sigmas, name));
  for (const velkor::OrderTest& test : c.tests) tests.append(testOf(test));
  for (const velkor::OrderChoice& choice : c.choices) choices.append(choiceOf(choice));
  out["rows"] = rows;
  out["tests"] = tests;
  out["choices"] = choices;
  velkor::python::addJudgedSigmas(out, c.sigmaRow, c.sigmas, c.aiccForm);
  out["best_by_aicc"] = c.bestByAicc;
  out["aicc_verdict"] = c.aiccVerdict;
  out["aicc_rule"] = c.aiccRule;
  out["notes"] = c.notes;
  out["value"] = ComparisonValue{std::move(c)};
  return out;
}

}  // namespace

// Called by the module's init function (binding.cpp).
void bindCompare(py::module_& m) {
  py::class_<ComparisonValue>(m, "ComparisonValue").def("table", &tableOf).def("cells", &cellsOf);
  m.def("compare", &compare);
}
