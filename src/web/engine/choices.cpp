// The page's door to the rules behind the choices of a fit that the EoS form
// and the words of a fit need: which sigma columns of the data can weigh a fit
// (sigmasForWeights, with the warning of each left out) and the names of the
// ways a fit ends (fitEndName), by which the page knows one from another.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <string>

#include "request.h"
#include "velkor/velkor.h"

namespace velkor {
namespace {

using emscripten::val;

// {data} -> {usable: [P, T, V], warnings: [...]}: of the points of the data
// set (the sigmas do not depend on T(ref)).
val sigmaWeights(val request) {
  const page::DataSet file = page::dataSetOf(request["data"]);
  const std::array<bool, 3> usable = sigmasForWeights(file.points, file.sigmaPresent);
  val flags = val::array();
  val warnings = val::array();
  int k = 0;
  for (int i = 0; i < 3; ++i) {
    flags.set(i, usable[i]);
    if (file.sigmaPresent[i] && !usable[i]) warnings.set(k++, sigmaLeftOutWarning(i, file.linear));
  }
  val out = val::object();
  out.set("usable", flags);
  out.set("warnings", warnings);
  return out;
}

// The name of each way a fit ends, as the fit's result names it (`end`).
val fitEnds() {
  val out = val::object();
  out.set("converged", std::string(fitEndName(FitEnd::kConverged)));
  out.set("notConverged", std::string(fitEndName(FitEnd::kNotConverged)));
  out.set("sigmaError", std::string(fitEndName(FitEnd::kSigmaError)));
  out.set("choleskiError", std::string(fitEndName(FitEnd::kCholeskiError)));
  out.set("tooFewData", std::string(fitEndName(FitEnd::kTooFewData)));
  out.set("diverged", std::string(fitEndName(FitEnd::kDiverged)));
  out.set("invalidProblem", std::string(fitEndName(FitEnd::kInvalidProblem)));
  return out;
}

}  // namespace
}  // namespace velkor

EMSCRIPTEN_BINDINGS(velkor_choices) {
  emscripten::function("sigmaWeights", &velkor::sigmaWeights);
  emscripten::function("fitEnds", &velkor::fitEnds);
}
