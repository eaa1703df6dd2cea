// velkor._core, the part for velkor.compare_energy: the comparison of every
// E(V) form (velkor/energy_compare.h) of the points velkor.EnergyData holds,
// as plain Python values shaped as velkor.compare's (compare_values.h), each
// row's fit as the EnergyFitRun velkor.fit_energy is made from (energy_run.h);
// the table (compareTable, renderTable) is written from the comparison kept
// whole (EnergyComparisonValue). Every number and word is the engine's.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "compare_values.h"
#include "energy_run.h"
#include "fit_workers.h"
#include "interruptible.h"
#include "pickling.h"
#include "velkor/velkor.h"

namespace py = pybind11;

namespace {

using velkor::python::EnergyPoints;

struct EnergyComparisonValue {
  velkor::EnergyComparison comparison;
};

py::dict rowOf(const velkor::EnergyCompareRow& row, const std::shared_ptr<EnergyPoints>& points, bool sigmas) {
  py::dict out;
  out["name"] = row.name;
  out["family"] = row.family;
  out["order"] = row.order;
  out["start_from"] = row.startFrom;
  out["start_refusal"] = row.startRefusal;
  out["refine"] = row.refine;
  out["end"] = row.end;
  out["message"] = velkor::stopMessage(row.result);
  out["aicc"] = row.aicc;
  out["delta_aicc"] = row.deltaAicc;
  out["scatter"] = velkor::python::scatterOf(row.scatter);
  out["runs"] = velkor::python::runsOf(row.runs);
  out["range_note"] = row.rangeNote;
  if (row.startValid) {
    std::unique_ptr<velkor::python::EnergyFitRun> run = velkor::python::energyFitRun(points, row.start, row.refine, sigmas);
    run->result = row.result;
    out["run"] = py::cast(std::move(run));
  } else {
    out["run"] = py::none();
  }
  return out;
}

// A comparison of this many data or more runs on a thread of its own while
// the caller waits for Ctrl-C (interruptible.h), as a P-V comparison.
constexpr std::size_t kDataWorthAThread = 256;

py::dict compareEnergy(const std::shared_ptr<EnergyPoints>& points, bool sigmas) {
  velkor::EnergyCompareProblem problem;
  problem.data = points->points;
  problem.unit = points->unit;
  problem.sigmaInWeights = sigmas;
  problem.sigmaE = points->sigmaE;
  velkor::EnergyComparison c;
  // Its four chains at once on the module's workers (fit_workers.h), Ctrl-C
  // heard where the comparison is worth a thread of its own.
  const velkor::ParallelFor parallel =
      velkor::python::compareParallelFor(velkor::python::WorkerPool::shared(), points->points.size());
  velkor::python::interruptible(
      [&](const velkor::CancelFlag* cancel) { c = velkor::compareEnergyEos(problem, parallel, cancel); },
      points->points.size() >= kDataWorthAThread);
  py::dict out;
  py::list rows;
  for (const velkor::EnergyCompareRow& row : c.rows) rows.append(rowOf(row, points, sigmas));
  out["rows"] = rows;
  velkor::python::addJudgements(out, c);
  out["value"] = EnergyComparisonValue{std::move(c)};
  return out;
}

py::bytes tableOf(const EnergyComparisonValue& value, const std::string& style, const std::string& name) {
  return py::bytes(velkor::renderTable(velkor::compareTable(value.comparison, name), velkor::python::formNamed(style)));
}

py::list cellsOf(const EnergyComparisonValue& value, const std::string& name) {
  return velkor::python::sectionsOf(velkor::compareTable(value.comparison, name));
}

}  // namespace

// Called by bindEnergy (energy.cpp).
void bindEnergyCompare(py::module_& m) {
  py::class_<EnergyComparisonValue>(m, "EnergyComparisonValue")
      .def("table", &tableOf)
      .def("cells", &cellsOf)
      // The comparison whole as bytes (pickling.h): nothing fitted again on loading.
      .def(py::pickle(
          [](const EnergyComparisonValue& v) {
            velkor::python::Writer w;
            velkor::python::energyComparisonFields(w, v.comparison);
            return py::bytes(w.bytes());
          },
          [](const py::bytes& state) {
            velkor::python::Reader r(static_cast<std::string_view>(state));
            EnergyComparisonValue v;
            velkor::python::energyComparisonFields(r, v.comparison);
            r.end();
            for (velkor::EnergyCompareRow& row : v.comparison.rows) {
              if (!row.startValid) continue;
              velkor::EnergyFitProblem problem;
              problem.unit = v.comparison.unit;
              problem.start = row.start;
              problem.refine = row.refine;
              row.result.fault = velkor::energyProblemFault(problem);
            }
            return v;
          }));
  m.def("compare_energy", &compareEnergy);
  // The decimals the comparison's table (and velkor-ev) shows E0 and the other parameters with.
  m.attr("ENERGY_DECIMALS") = velkor::kEnergyDecimals;
  m.attr("PARAMETER_DECIMALS") = velkor::kParameterDecimals;
}
