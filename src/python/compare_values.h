// The parts of a comparison (velkor/compare.h) as plain Python values, for
// velkor.compare (compare.cpp) and the E-V comparison of velkor.compare_energy
// (energy_compare.cpp): the checks of a row, the tests, the order choices, the
// data set's sigmas and the form of AICc, and the table's sections, shaped
// alike, so that the package builds the same records of both.
#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "velkor/velkor.h"

namespace velkor::python {

namespace py = pybind11;

inline const char* scatterName(Scatter s) {
  switch (s) {
    case Scatter::kAsExpected: return "as expected";
    case Scatter::kFarBelow: return "far below";
    case Scatter::kFarAbove: return "far above";
    case Scatter::kNotJudged: break;
  }
  return "not judged";
}

inline const char* statusName(TestStatus s) {
  switch (s) {
    case TestStatus::kMade: return "made";
    case TestStatus::kNotNested: return "not nested";
    case TestStatus::kNotMade: break;
  }
  return "not made";
}

inline py::dict scatterOf(const ScatterCheck& c) {
  py::dict out;
  out["verdict"] = scatterName(c.verdict);
  out["lower_tail"] = c.lowerTail;
  out["upper_tail"] = c.upperTail;
  out["note"] = c.note;
  return out;
}

inline const char* aiccFormName(AiccForm form) {
  switch (form) {
    case AiccForm::kKnownSigmas: return "known sigmas";
    case AiccForm::kScaleEstimated: return "scale estimated";
    case AiccForm::kUnitWeights: break;
  }
  return "unit weights";
}

// The sigmas of the data set as judged once (on the row `row`, -1 for none)
// and the form of AICc that follows from them.
inline void addJudgedSigmas(py::dict& out, int row, const ScatterCheck& sigmas, AiccForm form) {
  out["sigma_row"] = row;
  out["sigmas"] = scatterOf(sigmas);
  out["aicc_form"] = aiccFormName(form);
}

inline py::dict runsOf(const RunsCheck& c) {
  py::dict out;
  out["made"] = c.made;
  out["runs"] = c.runs;
  out["positive"] = c.positive;
  out["negative"] = c.negative;
  out["expected"] = c.expected;
  out["p"] = c.p;
  out["significant"] = c.significant;
  out["note"] = c.note;
  return out;
}

inline py::dict testOf(const OrderTest& t) {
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

inline py::dict choiceOf(const OrderChoice& choice) {
  py::dict d;
  d["family"] = choice.family;
  d["order"] = choice.order;
  d["row"] = choice.row;
  d["decided_by"] = choice.decidedBy;
  d["verdict"] = choice.verdict;
  return d;
}

// Texts cross as UTF-8 bytes; a name Python holds with undecodable bytes
// (surrogate escapes, as os.fsdecode makes them) comes back as it went.
inline py::str decoded(const std::string& text) {
  PyObject* s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
  if (s == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

inline py::list decodedAll(const std::vector<std::string>& texts) {
  py::list out;
  for (const std::string& t : texts) out.append(decoded(t));
  return out;
}

inline TableForm formNamed(const std::string& style) {
  if (style == "text") return TableForm::kText;
  if (style == "csv") return TableForm::kCsv;
  if (style == "markdown") return TableForm::kMarkdown;
  throw py::value_error("style must be 'text', 'csv' or 'markdown', not '" + style + "'");
}

// What a comparison of either kind (velkor::Comparison, EnergyComparison)
// judged: the tests, the order choices, the data set's sigmas and the form of
// AICc, the best row by AICc with its verdict and rule, and the notes; the
// rows are the caller's, each with its fit.
template <class AnyComparison>
void addJudgements(py::dict& out, const AnyComparison& c) {
  py::list tests, choices;
  for (const OrderTest& test : c.tests) tests.append(testOf(test));
  for (const OrderChoice& choice : c.choices) choices.append(choiceOf(choice));
  out["tests"] = tests;
  out["choices"] = choices;
  addJudgedSigmas(out, c.sigmaRow, c.sigmas, c.aiccForm);
  out["best_by_aicc"] = c.bestByAicc;
  out["aicc_verdict"] = c.aiccVerdict;
  out["aicc_rule"] = c.aiccRule;
  out["notes"] = c.notes;
}

// The statistics of a completed fit of either kind (velkor::FitStatistics).
inline py::dict statisticsOf(const FitStatistics& s) {
  py::dict stats;
  stats["ru"] = s.ru;
  stats["rw"] = s.rw;
  stats["chi2"] = s.chiSquared;
  stats["chi2w"] = s.weightedChiSquared;
  stats["ssq"] = s.sumSquares;
  stats["wssq"] = s.weightedSumSquares;
  stats["max_delta"] = s.maxDelta;
  return stats;
}

// The sections of a table, each as a dictionary of its cells and lines.
inline py::list sectionsOf(const CompareTable& table) {
  py::list out;
  for (const TableSection* s : {&table.heading, &table.fits, &table.tests, &table.verdicts, &table.notes}) {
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

}  // namespace velkor::python
