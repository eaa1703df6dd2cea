// velkor._core, the part for velkor.read_columns: a column file read by the
// engine's reader (velkor/columns.h) into the points velkor.Data holds, the
// data file velkor-data writes of them, and the refusals in the reader's
// words; and the engine's answers to what a file of answers must hold (the
// pauses of FIT's report, a real as the console's prompts read it), which
// velkor-data's sessions meet.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <string>
#include <utility>

#include "fit_run.h"
#include "velkor/velkor.h"

namespace py = pybind11;

namespace {

const char* placeName(velkor::ColumnPlace p) {
  switch (p) {
    case velkor::ColumnPlace::kLine: return "line";
    case velkor::ColumnPlace::kColumnsOption: return "columns";
    case velkor::ColumnPlace::kFile: break;
  }
  return "file";
}

py::object refusalOf(const std::optional<velkor::ColumnRefusal>& r) {
  if (!r) return py::none();
  py::dict out;
  out["place"] = placeName(r->place);
  out["line"] = r->line;
  out["reason"] = r->reason;
  out["message"] = r->message;
  return out;
}

// The file's bytes (bytes, or str as UTF-8) read with the options; a dict of
// what was read, its points as the Points of velkor.Data.
py::dict readColumns(const py::bytes& data, const std::string& name, bool decimalComma, const std::string& columns,
                     const std::string& title) {
  const std::string bytes = data;
  velkor::ColumnOptions options;
  options.name = name;
  options.decimalComma = decimalComma;
  options.columns = columns;
  options.title = title;
  velkor::ColumnFile file = velkor::readColumnText(bytes, options);
  py::dict out;
  out["refusal"] = refusalOf(file.refusal);
  out["data_file_refusal"] = refusalOf(file.dataFileRefusal);
  if (file.refusal) return out;
  out["keywords"] = file.keywords;
  out["names"] = file.names;
  out["comments"] = file.comments;
  out["lines"] = file.lines;
  out["data_file"] = file.dataFileRefusal ? py::object(py::none()) : py::object(py::str(file.dataFile));
  auto points = std::make_unique<velkor::python::Points>(velkor::python::Points::owning(std::move(file.points)));
  points->linear = file.linear;
  points->hasTemperatures = file.hasTemperatures;
  points->sigmaPresent = file.sigmaPresent;
  out["points"] = py::cast(std::move(points));
  return out;
}

}  // namespace

void bindColumns(py::module_& m) {
  m.def("read_columns", &readColumns, py::arg("data"), py::arg("name"), py::arg("decimal_comma"),
        py::arg("columns"), py::arg("title"));
  m.def("real_answer", &velkor::realAnswer);
  // Whether a file's text is a VELKOR data file (READ's header rule), else a
  // column file: for the tools that take either.
  m.def("is_data_file_text", [](const py::bytes& text) { return velkor::isDataFileText(std::string(text)); });
}
