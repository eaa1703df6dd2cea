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

#include "fit_run.h"
#include "fit_workers.h"
#include "interruptible.h"
#include "pickling.h"
#include "worker_pool.h"
#include "velkor/velkor.h"

namespace py = pybind11;

namespace {

const char* scatterName(velkor::Scatter s) {
  switch (s) {
    case velkor::Scatter::kAsExpected: return "as expected";
    case velkor::Scatter::kFarBelow: return "far below";
    case velkor::Scatter::kFarAbove: return "far above";
    case velkor::Scatter::kNotJudged: break;
  }
  return "not judged";
}

const char* statusName(velkor::TestStatus s) {
  switch (s) {
    case velkor::TestStatus::kMade: return "made";
    case velkor::TestStatus::kNotNested: return "not nested";
    case velkor::TestStatus::kNotMade: break;
  }
  return "not made";
}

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
  py::dict scatter;
  scatter["verdict"] = scatterName(row.scatter.verdict);
  scatter["lower_tail"] = row.scatter.lowerTail;
  scatter["upper_tail"] = row.scatter.upperTail;
  scatter["note"] = row.scatter.note;
  out["scatter"] = scatter;
  py::dict runs;
  runs["made"] = row.runs.made;
  runs["runs"] = row.runs.runs;
  runs["positive"] = row.runs.positive;
  runs["negative"] = row.runs.negative;
  runs["expected"] = row.runs.expected;
  runs["p"] = row.runs.p;
  runs["significant"] = row.runs.significant;
  runs["note"] = row.runs.note;
  out["runs"] = runs;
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

py::dict testOf(const velkor::OrderTest& t) {
  py::dict out;
  out["name"] = t.name;
  out["family"] = t.family;
  out["lower"] = t.lower;
  out["higher"] = t.higher;
  out["added"] = t.added;
  out["status"] = statusName(t.status);
  out["f"] = t.f;
  out["df1"] = t.df1;
  out["df2"] = t.df2;
  out["p"] = t.p;
  out["significant"] = t.significant;
  if (t.closeness.made) {
    py::dict c;
    c["parameter"] = t.closeness.parameter;
    c["value"] = t.closeness.value;
    c["implied"] = t.closeness.implied;
    c["esd"] = t.closeness.esd;
    c["distance"] = t.closeness.distance;
    c["within_one_esd"] = t.closeness.withinOneEsd;
    out["closeness"] = c;
  } else {
    out["closeness"] = py::none();
  }
  out["verdict"] = t.verdict;
  return out;
}

// A comparison kept whole for its table, which is written when asked for,
// with the data file's name the caller gives.
struct ComparisonValue {
  velkor::Comparison comparison;
};

// Texts cross as UTF-8 bytes; a name Python holds with undecodable bytes
// (surrogate escapes, as os.fsdecode makes them) comes back as it went.
py::str decoded(const std::string& text) {
  PyObject* s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
  if (s == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

py::list decodedAll(const std::vector<std::string>& texts) {
  py::list out;
  for (const std::string& t : texts) out.append(decoded(t));
  return out;
}

velkor::TableForm formNamed(const std::string& style) {
  if (style == "text") return velkor::TableForm::kText;
  if (style == "csv") return velkor::TableForm::kCsv;
  if (style == "markdown") return velkor::TableForm::kMarkdown;
  throw py::value_error("style must be 'text', 'csv' or 'markdown', not '" + style + "'");
}

// The table in one of its forms, as UTF-8 bytes.
py::bytes tableOf(const ComparisonValue& value, const std::string& style, const std::string& name) {
  return py::bytes(velkor::renderTable(velkor::compareTable(value.comparison, name), formNamed(style)));
}

// The sections of the table, each as a dictionary of its cells and lines.
py::list cellsOf(const ComparisonValue& value, const std::string& name) {
  const velkor::CompareTable table = velkor::compareTable(value.comparison, name);
  py::list out;
  for (const velkor::TableSection* s : {&table.heading, &table.fits, &table.tests, &table.verdicts, &table.notes}) {
    py::dict d;
    d["name"] = s->name;
    d["header"] = decodedAll(s->header);
    d["words"] = s->words;
    py::list rows;
    for (const std::vector<std::string>& row : s->rows) rows.append(decodedAll(row));
    d["rows"] = rows;
    d["title"] = decoded(s->title);
    d["lines"] = decodedAll(s->lines);
    out.append(d);
  }
  return out;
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
  py::list rows, tests, choices;
  for (velkor::CompareRow& row : c.rows) rows.append(rowOf(row, shared, sigmas, name));
  for (const velkor::OrderTest& test : c.tests) tests.append(testOf(test));
  for (const velkor::OrderChoice& choice : c.choices) {
    py::dict d;
    d["family"] = choice.family;
    d["order"] = choice.order;
    d["row"] = choice.row;
    d["decided_by"] = choice.decidedBy;
    d["verdict"] = choice.verdict;
    choices.append(d);
  }
  out["rows"] = rows;
  out["tests"] = tests;
  out["choices"] = choices;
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
