// velkor._core, the part for Fit.warnings: the core's warnings of a completed
// P-V fit in its words (a datum that carries more than half of the weight,
// dominantWeight of velkor/compare.h); those of an E-V fit are energy.cpp's.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "fit_run.h"
#include "velkor/velkor.h"

namespace py = pybind11;

// Called by the module's init function (binding.cpp).
void bindWarnings(py::module_& m) {
  m.def("fit_warnings", [](const velkor::python::FitRun& run) {
    std::vector<std::string> out;
    const velkor::DominantWeight d = velkor::dominantWeight(run.points.points, run.result);
    if (d.found) out.push_back(d.note);
    return out;
  });
  m.attr("DOMINANT_WEIGHT_SHARE") = velkor::kDominantWeightShare;
}
